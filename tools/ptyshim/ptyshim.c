/* LD_PRELOAD library for the Wine processes of the tests.
 *
 * Wine cancels every WaitCommEvent when ioctl(TIOCMGET) fails, and it always
 * fails on a pseudo-terminal, so without help no received byte is ever
 * reported on a pty. When the real call fails on a terminal, this answers
 * with the lines a null-modem cable would show (CTS, DSR, CD); every other
 * call passes through unchanged.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <unistd.h>

typedef int (*ioctl_fn)(int, unsigned long, ...);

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
            *(int *)arg = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
            return 0;
        }
        errno = saved;
    }
    return result;
}
