/* LD_PRELOAD library for the Wine processes of the tests.
 *
 * Wine cancels every WaitCommEvent when ioctl(TIOCMGET) fails, and it always
 * fails on a pseudo-terminal, so without help no received byte is ever
 * reported on a pty. When the real call fails on a terminal, this answers
 * with the lines a null-modem cable would show (CTS, DSR, CD); every other
 * call passes through unchanged.
 *
 * A test can set the lines one pty shows: the file
 * $WINEPREFIX/serial-lines/N, for /dev/pts/N, holds the TIOCM_* bits in
 * decimal, read at every call.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

typedef int (*ioctl_fn)(int, unsigned long, ...);

/* The lines set for the pty behind fd, or the null-modem lines. */
static int lines_of(int fd)
{
    int lines = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    char link[64], target[256], path[4096], text[32];
    const char *prefix = getenv("WINEPREFIX");
    ssize_t n;
    int file;

    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    n = readlink(link, target, sizeof(target) - 1);
    if (!prefix || n <= 0)
        return lines;
    target[n] = '\0';
    if (strncmp(target, "/dev/pts/", 9) != 0)
        return lines;
    snprintf(path, sizeof(path), "%s/serial-lines/%s", prefix, target + 9);
    file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return lines;
    n = read(file, text, sizeof(text) - 1);
    close(file);
    if (n > 0) {
        text[n] = '\0';
        lines = atoi(text);
    }
    return lines;
}

int ioctl(int fd, unsigned long request, ...)
{
    static ioctl_fn real_ioctl;
    va_list args;
    void *arg;

    if (!real_ioctl)
        real_ioctl = (ioctl_fn)dlsym(RTLD_NEXT, "ioctl");
    va_start(args, request);
    arg = va_arg(args, void *);
    va_end(args);

    int result = real_ioctl(fd, request, arg);
    if (result == -1 && request == TIOCMGET && arg != NULL) {
        int saved = errno;
        if ((saved == EINVAL || saved == ENOTTY || saved == EIO) && isatty(fd)) {
            *(int *)arg = lines_of(fd);
            return 0;
        }
        errno = saved;
    }
    return result;
}
