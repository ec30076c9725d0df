// mkdemo [--preview PREVIEW_DIR] DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "mkdemo/demo.h"

// Passes the two folders to writeDemo and returns 0 for success, 1 for failure, 2 for wrong usage.
// An unknown option, a second folder or --preview without a value clears dir, which leads to the
// usage text.
int main(int argc, char** argv)
{
    std::string dir, preview;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
            preview = argv[++i];
        } else if (argv[i][0] != '-' && dir.empty()) {
            dir = argv[i];
        } else {
            dir.clear();
            break;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: mkdemo [--preview PREVIEW_DIR] DIR\n");
        return 2;
    }
    return demo::writeDemo(dir, preview) ? 0 : 1;
}
