// Writing the animation out when the editor cannot go on.
#include "editor/rescue.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "anim/kaf.h"
#include "editor/document.h"
#include "services/file.h"

void rescueName(const char* typed, char (&name)[kRescueNameSize])
{
    std::strncpy(name, typed, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    if (name[0] == '\0' || !ChangeExtension(name, ".SAV"))
        std::strcpy(name, "UNTITLED.SAV");
}

bool rescueWrite(const char* name)
{
    int32_t size = gDocument.prepareSave();
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool written = FileWrite(fd, &gDocument.record(), static_cast<uint32_t>(size));
    return close(fd) == 0 && written;
}
