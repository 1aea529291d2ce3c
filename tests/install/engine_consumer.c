/* Another program built against the installed engine through pkg-config: the
 * header must compile as C, the library must link and load from the installed
 * folder, and the engine must find its raw decoder program beside itself. */
#include <brumelin.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (brumelin_init() != BRUMELIN_OK) return 1;
  EngineContext* ctx = brumelin_create_context();
  if (!ctx) return 1;
  int status = 0;
  if (brumelin_load_arw(ctx, argv[1], 1) == BRUMELIN_OK) {
    printf("%s %dx%d\n", brumelin_version(), (int)brumelin_get_width(ctx),
           (int)brumelin_get_height(ctx));
  } else {
    fprintf(stderr, "%s\n", brumelin_last_error(ctx));
    status = 1;
  }
  brumelin_destroy_context(ctx);
  brumelin_shutdown();
  return status;
}
