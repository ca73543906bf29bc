// Test builds run under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer. Their
// settings live in the programs themselves, so every test program and every program a test
// starts gets them, however it is started.

#ifdef DRONE_SANITIZE_BUILD

extern "C" {

// intercept_tls_get_addr=0: the runtime of g++ 12 (and clang up to 16) guesses that a block of
// dynamic TLS whose address is 16 bytes into a page starts with a header of a glibc older than
// 2.25, and then scans the two words before it as an address range. Where a library opened at
// run time (the GL driver, its threads) gets such a block from malloc depends on how threads
// interleave their allocations, so the leak check at exit crashed now and then under load
// ("Tracer caught signal 11"). The blocks are heap memory and still scanned as such.
const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// The system's D-Bus library, which SDL opens and never closes, keeps a few buffers to the end.
// Leaks of our own code are still reported.
const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

}  // extern "C"

#endif
