// A library opened at run time with thread-local storage that the dynamic linker allocates on
// first use (general-dynamic model), as the GL driver has.
extern "C" {
thread_local char dynamicTlsBlock[24];
void* TouchDynamicTls() {
  dynamicTlsBlock[0] = 1;
  return dynamicTlsBlock;
}
}
