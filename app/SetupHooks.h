#pragma once
// The automation dump's "setup" section: what app setup did and what the launch has seen
// so far.
//   {"hasSetup": true, "setupRuns": 1, "AppName": "slimetoy", "InDebugMode": false,
//    "debugToolsAttached": false, "config": {the setup record's copy, keys as "***"},
//    "facebookInit": true, "crashReporters": [],
//    "launch": {"started": true, "attributionService": true, "login": "success",
//               "loginError": "", "relogins": 0, "reloginFailures": 0,
//               "videoStarts": 1, "interstitialStarts": 1},
//    "attribution": {"initialized": true, "deviceId": "...", "category": "Organic" or
//                    null while unknown, "conversionInfo": {...}, "conversionData": the
//                    raw JSON text, "reports": 1, "lastReportRealtime": 0.23,
//                    "lastError": ""},
//    "signals": [{"name": "setup_done", "realtime": 0.02, "unixMs": ..., "detail": ""}, ...]}
// Signals: setup_done, login_sent, login_success or login_failed, video_ads_started,
// interstitial_ads_started, attribution_reported, relogin_sent, relogin_success or
// relogin_failed, loading_closed, intro_started, intro_finished, home_shown. Call once
// per engine, before the first frame.

void InstallSetupHooks();
