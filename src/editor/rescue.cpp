// Writing the animation out when the editor cannot go on.
#include "editor/rescue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/recovery.h"
#include "services/atomic_file.h"
#include "services/file.h"

namespace {

struct RescueState {
    bool written = false;  // the rescue of this run is done
    bool armed = false;    // exit() rescues
    bool exitHandlerSet = false;
};
RescueState gRescue;

void rescueAtExit()
{
    if (gRescue.armed)
        rescueUnsavedChanges();
}

}  // namespace

void rescueName(const char* typed, char (&name)[kRescueNameSize])
{
    std::strncpy(name, typed, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (name[0] == '\0' || !ChangeExtension(name, ".SAV"))
        std::snprintf(name, sizeof name, "%s", "UNTITLED.SAV");
}

bool rescueWrite(const char* name)
{
    int32_t size = gDocument.prepareSave();
    // A side file: a link in its place is replaced, never written through.
    return atomicWriteFile(name, &gDocument.record(), static_cast<size_t>(size), nullptr, AtomicLinks::Replace) ==
           AtomicWriteResult::Saved;
}

bool rescueUnsavedChanges()
{
    if (!gDocument.attached() || !gDocument.isModified())
        return false;
    if (gRescue.written)
        return true;
    gRescue.written = true;
    char name[kRescueNameSize];
    rescueName(gDocument.name(), name);
    const bool rescued = rescueWrite(name);
    if (rescued)
        std::printf("Unsaved changes were written to %s\n", name);
    else
        std::printf("Unsaved changes could not be written to %s: %s\n", name, std::strerror(errno));
    const std::string recovery = recoveryWriteNow();
    if (!recovery.empty())
        std::printf("%s to the recovery file %s\n", rescued ? "and" : "They were written", recovery.c_str());
    std::fflush(stdout);
    return true;
}

void rescueArmAtExit(bool armed)
{
    gRescue.armed = armed;
    if (armed && !gRescue.exitHandlerSet) {
        gRescue.exitHandlerSet = true;
        std::atexit(rescueAtExit);
    }
}
