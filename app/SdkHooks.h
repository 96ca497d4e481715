#pragma once
// The SDK family's hooks in the app: the product's types found by name (FacebookInit)
// and the automation dump's "config" (the current remote configuration, credentials
// masked) and "analytics" (what the analytics services received in this run, from the
// stand-ins' call log) sections. Call once per engine, before the first frame.

void InstallSdkHooks();
