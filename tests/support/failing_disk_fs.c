// A failing disk for tests: a FUSE file system holding one file, "disk",
// that reads as an image file except that reads touching chosen sectors fail
// with EIO and reads touching others sleep first. Put a loop device over the
// file and the kernel sees real I/O errors and slow reads.
//
//   failing_disk_fs IMAGE MOUNTPOINT [-o bad=LIST] [-o slow=LIST]
//                   [-o slow_ms=N] [-o log=FILE] [FUSE options]
//
// LIST is N or N-M sector ranges of 512 bytes joined by '+'. Every read is
// logged as "OFFSET LENGTH ok|eio|slow" so tests count what reached the disk.
// The file is served with direct_io: each read the loop device makes arrives
// here with its own offset and length, not rounded to pages by a cache.
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kSectorBytes = 512, kMaxRanges = 64 };

struct SectorRange {
    unsigned long long first, last;
};

struct Options {
    char* bad;
    char* slow;
    char* log;
    int slowMs;
};

static struct Options options;
static struct SectorRange badRanges[kMaxRanges], slowRanges[kMaxRanges];
static int badCount, slowCount;
static int imageFd = -1;
static off_t imageSize;
static FILE* logFile;
static pthread_mutex_t logLock = PTHREAD_MUTEX_INITIALIZER;

static const struct fuse_opt optionSpec[] = {
    {"bad=%s", offsetof(struct Options, bad), 0},
    {"slow=%s", offsetof(struct Options, slow), 0},
    {"slow_ms=%d", offsetof(struct Options, slowMs), 0},
    {"log=%s", offsetof(struct Options, log), 0},
    FUSE_OPT_END,
};

static int parseRanges(const char* text, struct SectorRange* ranges) {
    int count = 0;
    while (text && *text && count < kMaxRanges) {
        char* end = NULL;
        ranges[count].first = strtoull(text, &end, 10);
        ranges[count].last = ranges[count].first;
        if (*end == '-') ranges[count].last = strtoull(end + 1, &end, 10);
        ++count;
        text = *end == '+' ? end + 1 : NULL;
    }
    return count;
}

static int touches(const struct SectorRange* ranges, int count, off_t offset, size_t length) {
    if (length == 0) return 0;
    const unsigned long long first = (unsigned long long)offset / kSectorBytes;
    const unsigned long long last = ((unsigned long long)offset + length - 1) / kSectorBytes;
    for (int i = 0; i < count; ++i) {
        if (ranges[i].first <= last && first <= ranges[i].last) return 1;
    }
    return 0;
}

static void logRead(off_t offset, size_t length, const char* what) {
    if (!logFile) return;
    pthread_mutex_lock(&logLock);
    fprintf(logFile, "%lld %zu %s\n", (long long)offset, length, what);
    fflush(logFile);
    pthread_mutex_unlock(&logLock);
}

static int diskGetattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = imageSize;
    return 0;
}

static int diskReaddir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    if (strcmp(path, "/") != 0) return -ENOENT;
    fill(buf, ".", NULL, 0, 0);
    fill(buf, "..", NULL, 0, 0);
    fill(buf, "disk", NULL, 0, 0);
    return 0;
}

static int diskOpen(const char* path, struct fuse_file_info* fi) {
    if (strcmp(path, "/disk") != 0) return -ENOENT;
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    fi->direct_io = 1;
    return 0;
}

static int diskRead(const char* path, char* buf, size_t length, off_t offset,
                    struct fuse_file_info* fi) {
    (void)path, (void)fi;
    if (touches(badRanges, badCount, offset, length)) {
        logRead(offset, length, "eio");
        return -EIO;
    }
    if (touches(slowRanges, slowCount, offset, length)) {
        logRead(offset, length, "slow");
        const struct timespec delay = {options.slowMs / 1000, (options.slowMs % 1000) * 1000000L};
        nanosleep(&delay, NULL);
    } else {
        logRead(offset, length, "ok");
    }
    const ssize_t got = pread(imageFd, buf, length, offset);
    return got < 0 ? -errno : (int)got;
}

static const struct fuse_operations operations = {
    .getattr = diskGetattr,
    .readdir = diskReaddir,
    .open = diskOpen,
    .read = diskRead,
};

int main(int argc, char* argv[]) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s IMAGE MOUNTPOINT [-o bad=LIST,slow=LIST,slow_ms=N,log=FILE]\n",
                argv[0]);
        return 2;
    }
    imageFd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (imageFd < 0 || fstat(imageFd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    imageSize = st.st_size;

    struct fuse_args args = FUSE_ARGS_INIT(argc - 1, argv + 1);
    args.argv[0] = argv[0];
    if (fuse_opt_parse(&args, &options, optionSpec, NULL) != 0) return 2;
    badCount = parseRanges(options.bad, badRanges);
    slowCount = parseRanges(options.slow, slowRanges);
    if (options.log && !(logFile = fopen(options.log, "a"))) {
        perror(options.log);
        return 1;
    }
    const int status = fuse_main(args.argc, args.argv, &operations, NULL);
    // What option parsing allocated goes back before the exit, so the
    // sanitized build sees no leak.
    fuse_opt_free_args(&args);
    free(options.bad);
    free(options.slow);
    free(options.log);
    if (logFile) fclose(logFile);
    return status;
}
