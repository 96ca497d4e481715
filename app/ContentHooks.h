#pragma once
// Connects the content library's downloader and download window to the layers above
// it, which content cannot reach itself:
//   - PlayHooks' material source and clip loader: the shared LoadFromFile (SetMat,
//     GetAC, SetAudio), looked up on every call, so a new engine's instance is used;
//   - DownLoadWindow::closePopUp: WindowManagerV2::CloseView at the pop-up distance;
//   - LoadFromFile::openPlayScreen, when the shell has not set it: the game view
//     (GameViewController::ShowFor);
//   - PlayHooks' video unlock opener: SetData of the shell's PlayVideoUnlockWindow in
//     the panel the play scene's wheel opened;
//   - the automation dump's "downloads" section: the cached materials (with their
//     main texture's size) and clips, and the material of every active mesh renderer.
// Call once per run after the components are registered; calling again is harmless.
// Main thread only.

void InstallContentHooks();
// Restores PlayHooks' stand-ins for the hooks above and clears closePopUp.
void UninstallContentHooks();
