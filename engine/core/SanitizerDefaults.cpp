// Test builds run under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Their
// settings live in the programs themselves, so every test program and every program a test
// starts gets them, however it is started.

#ifdef DRONE_SANITIZE_BUILD

extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0:strict_string_checks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// The system's D-Bus library, which SDL opens and never closes, keeps a few buffers to the end.
// Leaks of our own code are still reported.
const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

}  // extern "C"

#endif
