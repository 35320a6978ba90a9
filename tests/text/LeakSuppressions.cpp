// fontconfig keeps a small allocation from its initialisation for the life of the
// process; it is not ours to free (FcFini would pull the configuration from under
// every other user of fontconfig in the process).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
