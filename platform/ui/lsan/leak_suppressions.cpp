// The font libraries behind text drawing keep process-wide caches that the
// leak checker cannot follow (pointers stored as offsets); they are not
// ours to free. Programs that draw text link this object (the hook must
// live in the executable to take effect).
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libharfbuzz.so\n";
}
