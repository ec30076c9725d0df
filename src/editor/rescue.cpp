// Writing the animation out when the editor cannot go on.
#include "editor/rescue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "anim/kaf.h"
#include "editor/document.h"
#include "editor/editor_context.h"
#include "editor/recovery.h"
#include "services/atomic_file.h"
#include "services/file.h"

namespace {

// The one place that reaches the editor without it being handed down: the
// handlers of a fatal error, a signal and exit() are called by the machine,
// with no way to pass the editor along.
Editor* gRegistered = nullptr;

void rescueAtExit()
{
    if (gRegistered != nullptr && gRegistered->rescue.armed)
        rescueUnsavedChanges(*gRegistered);
}

}  // namespace

void rescueName(const char* typed, char (&name)[kRescueNameSize])
{
    std::strncpy(name, typed, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (name[0] == '\0' || !ChangeExtension(name, ".SAV"))
        std::snprintf(name, sizeof name, "%s", "UNTITLED.SAV");
}

bool rescueWrite(Editor& ed, const char* name)
{
    int32_t size = ed.document.prepareSave();
    // A side file: a link in its place is replaced, never written through.
    return atomicWriteFile(name, &ed.document.record(), static_cast<size_t>(size), nullptr, AtomicLinks::Replace) ==
           AtomicWriteResult::Saved;
}

bool rescueUnsavedChanges(Editor& ed)
{
    if (!ed.document.attached() || !ed.document.isModified())
        return false;
    if (ed.rescue.written)
        return true;
    ed.rescue.written = true;
    char name[kRescueNameSize];
    rescueName(ed.document.name(), name);
    const bool rescued = rescueWrite(ed, name);
    if (rescued)
        std::printf("Unsaved changes were written to %s\n", name);
    else
        std::printf("Unsaved changes could not be written to %s: %s\n", name, std::strerror(errno));
    const std::string recovery = recoveryWriteNow(ed);
    if (!recovery.empty())
        std::printf("%s to the recovery file %s\n", rescued ? "and" : "They were written", recovery.c_str());
    std::fflush(stdout);
    return true;
}

void rescueArmAtExit(Editor& ed, bool armed)
{
    ed.rescue.armed = armed;
    if (armed)
        gRegistered = &ed;
    // The C library keeps the handler for the rest of the process.
    static bool handlerSet = false;
    if (armed && !handlerSet) {
        handlerSet = true;
        std::atexit(rescueAtExit);
    }
}

void rescueRegister(Editor* editor)
{
    gRegistered = editor;
}

Editor* rescueRegistered()
{
    return gRegistered;
}
