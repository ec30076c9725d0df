// kafedit: the KAF Animation Editor.
#include "editor/startup.h"
#include "services/error.h"

int main(int argc, char** argv)
{
    errCatchOutOfMemory();
    return kafeditMain(argc, argv);
}
