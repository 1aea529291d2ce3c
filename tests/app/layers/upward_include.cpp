// A state holder that reaches up to a coordinator: the build of the holders'
// layer must refuse it (compiled by a test, never linked).
#include "services/editor_sync.h"
