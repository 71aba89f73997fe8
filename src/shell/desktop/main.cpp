// The process entry.
#include "shell/desktop/run.h"

int main() {
  quillspire_lib::run();
}
