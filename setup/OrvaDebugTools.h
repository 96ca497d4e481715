#pragma once
// The developer tools' switch. The tools themselves (user page, ad log viewer, test
// screens) are not part of this product; the switch records whether setup attached
// them, for the automation dump. Main thread.

class OrvaDebugTools {
 public:
  // Attaches (true) or detaches (false) the tools; logs a change.
  static void AttachDebug(bool attach);
  static bool attached() { return attached_; }
  // How often AttachDebug was called in this run.
  static int calls() { return calls_; }
  static void ResetForTesting();

 private:
  static inline bool attached_ = false;
  static inline int calls_ = 0;
};
