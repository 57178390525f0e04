/*
 * The least that the unchecked conversion of bench/run's big.txt has to do
 * with the file system: for each of its SBD files, open (create or
 * truncate), write 270 bytes and close, one file at a time.
 *
 * Usage: open_write_close OUTPUT_NAME COUNT
 * writes OUTPUT_NAME.0.sbd to OUTPUT_NAME.<COUNT - 1>.sbd.
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    static char message[270];
    char name[4096];
    long count;
    long index;

    if (argc != 3)
    {
        fputs("usage: open_write_close OUTPUT_NAME COUNT\n", stderr);
        return 2;
    }
    count = strtol(argv[2], NULL, 10);
    memset(message, 'X', sizeof message);
    for (index = 0; index < count; index++)
    {
        int fd;

        (void)snprintf(name, sizeof name, "%s.%ld.sbd", argv[1], index);
        fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if ((fd < 0) || (write(fd, message, sizeof message) != (ssize_t)sizeof message) || (close(fd) != 0))
        {
            perror(name);
            return 1;
        }
    }
    return 0;
}
