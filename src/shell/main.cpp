// Lunamere, the night-seaside screen saver.
#include "shell/SaverEntry.h"

int main(int argc, char** argv) {
    return SaverMain(argc, argv);
}
