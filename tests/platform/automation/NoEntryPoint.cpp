// A loadable library that is not an automation server.
extern "C" __attribute__((visibility("default"))) int AutomationTestNothingHere() { return 0; }
