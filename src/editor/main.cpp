// kafedit: the KAF Animation Editor.
#include "editor/startup.h"

int main(int argc, char** argv)
{
    return kafeditMain(argc, argv);
}
