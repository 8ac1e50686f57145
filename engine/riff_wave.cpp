// RIFF WAVE reading and writing over a small chunk layer of our own: a file
// is a byte image (a mapped file or the caller's memory when reading, a
// growing image written out at the end when writing) with a position, a
// buffer the wave routines read and write through, and chunks to descend
// into, create and ascend from.
#include "engine/riff_wave.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reads and writes wave files through one WaveFile, which keeps a byte image and a position that
// Descend, Ascend and CreateChunk move from chunk to chunk. Reading goes from an open call, which
// finds the format, to WaveStartRead, WaveRead and WaveCloseRead. Writing goes from
// WaveCreateWrite to WaveStartWrite, WaveWrite and WaveCloseWrite, which fills in the sizes and
// the sample count that were unknown earlier. Sample data passes through the file's buffer by way
// of a WaveBufferInfo, and the position catches up only when SetInfo takes that back. Close ends
// both directions, and a written file reaches its real name there.
constexpr size_t kBufferSize = 8192;
// Chunk offsets and sizes are 32-bit, so Write refuses to grow the image past this.
constexpr uint64_t kMaxOffset = std::numeric_limits<uint32_t>::max();

constexpr uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr uint32_t kWave = MakeFourCC('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = MakeFourCC('f', 'm', 't', ' ');
constexpr uint32_t kData = MakeFourCC('d', 'a', 't', 'a');
constexpr uint32_t kFact = MakeFourCC('f', 'a', 'c', 't');
constexpr uint32_t kDisp = MakeFourCC('D', 'I', 'S', 'P');
constexpr uint32_t kPlst = MakeFourCC('p', 'l', 's', 't');

constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kFormatBytes = 16;  // the "fmt " fields before the extra count

// How Descend matches: Any takes the next chunk, Chunk compares the id, and Riff needs a "RIFF"
// chunk with the wanted form type.
enum class Find { Any, Chunk, Riff };

}  // namespace

// Serves both directions; `writing` decides which fields count. A reader only borrows its bytes,
// from the mapping or from the caller, while a writer owns its image until Close.
struct WaveFile {
    bool writing = false;
    const uint8_t* data = nullptr;  // reading: the bytes
    size_t size = 0;
    // Stays empty when the bytes are the caller's own.
    plat::MappedFile mapped{};
    std::vector<uint8_t> image;  // writing: the file being made
    std::string path;
    // The finished image goes here first and is then moved over `path`, so a failed write leaves
    // an existing file alone.
    std::string tempPath;
    FILE* temp = nullptr;
    // While a caller holds a WaveBufferInfo, the real place is bufferStart plus the bytes used in
    // the buffer, and this lags behind until SetInfo.
    size_t pos = 0;
    uint8_t buffer[kBufferSize];
    size_t bufferStart = 0;   // file offset of buffer[0]
    size_t bufferLength = 0;  // bytes of the file in the buffer (reading)
};

namespace {

// Hides the direction from the chunk functions, so Descend also works on an image still being
// written, as WaveCloseWrite needs. The pointer holds only until the next Write, which may move
// the image.
const uint8_t* Bytes(const WaveFile& f) { return f.writing ? f.image.data() : f.data; }
size_t Size(const WaveFile& f) { return f.writing ? f.image.size() : f.size; }

// Put together byte by byte, so the source needs no alignment and the host's byte order does not
// matter.
uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The very end is a valid position, anything beyond it is not; a refusal leaves the position as it
// was.
int32_t Seek(WaveFile& f, uint64_t offset) {
    if (offset > Size(f)) return RIFF_ERR_CANNOT_SEEK;
    f.pos = static_cast<size_t>(offset);
    return WAVE_OK;
}

// Returns fewer bytes than asked when the file ends first, and 0 at the end; callers compare the
// count.
size_t Read(WaveFile& f, void* out, size_t n) {
    if (f.pos >= Size(f)) return 0;
    const size_t m = std::min(n, Size(f) - f.pos);
    std::memcpy(out, Bytes(f) + f.pos, m);
    f.pos += m;
    return m;
}

// Overwrites bytes already there and grows the image only past its end. That lets WaveCloseWrite
// return to the sample count without disturbing what follows.
bool Write(WaveFile& f, const void* bytes, size_t n) {
    if (!f.writing || f.pos + n > kMaxOffset) return false;
    if (f.pos + n > f.image.size()) f.image.resize(f.pos + n);
    if (n > 0) std::memcpy(f.image.data() + f.pos, bytes, n);
    f.pos += n;
    return true;
}

bool WriteU32(WaveFile& f, uint32_t v) {
    uint8_t b[4];
    StoreU32(b, v);
    return Write(f, b, 4);
}

// Finds, from the current position, the next chunk that matches (by its id,
// or "RIFF" with its form type) inside `parent` (the whole file when null),
// and moves to its data (past the form type of a "RIFF" or "LIST" chunk). A
// chunk that claims more bytes than its parent holds ends the search.
int32_t Descend(WaveFile& f, RiffChunk* chunk, const RiffChunk* parent, Find find) {
    // A failed search changes neither the position nor the caller's chunk, because both are set
    // only on a match.
    const uint8_t* bytes = Bytes(f);
    uint64_t limit = std::min<uint64_t>(Size(f), kMaxOffset);
    if (parent) limit = std::min<uint64_t>(limit, static_cast<uint64_t>(parent->dataOffset) + parent->size);
    uint64_t at = f.pos;
    for (;;) {
        if (at + 8 > limit) return RIFF_ERR_CHUNK_NOT_FOUND;
        const uint32_t id = LoadU32(bytes + at);
        const uint32_t size = LoadU32(bytes + at + 4);
        const uint64_t dataOffset = at + 8;
        // Computed in 64 bits, so a claimed size near 4 GB cannot wrap round and pass the test.
        if (dataOffset + size > limit) return WAVE_ERR_DATA_SHORT;
        const bool container = id == kRiff || id == kList;
        // A container's first four data bytes are its form type, so it cannot be smaller.
        if (container && size < 4) return WAVE_ERR_DATA_SHORT;
        const uint32_t formType = container ? LoadU32(bytes + dataOffset) : 0;
        const bool match = find == Find::Any || (find == Find::Chunk && id == chunk->id) ||
                           (find == Find::Riff && id == kRiff && formType == chunk->formType);
        if (match) {
            chunk->id = id;
            chunk->size = size;
            chunk->formType = formType;
            chunk->dataOffset = static_cast<uint32_t>(dataOffset);
            chunk->flags = 0;
            // For a container, dataOffset points at the form type while the position is already
            // past it. To search a container from its start again, seek to dataOffset + 4.
            f.pos = static_cast<size_t>(dataOffset + (container ? 4 : 0));
            return WAVE_OK;
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out.
        at = dataOffset + size + (size & 1);
    }
}

// Moves past the chunk's end (and its pad byte). A chunk this file created
// first gets its size written: the bytes from its data offset to here.
int32_t Ascend(WaveFile& f, RiffChunk* chunk) {
    if (chunk->flags & RIFF_CHUNK_CREATED) {
        // The size field is the four bytes just before the data, so a smaller offset would have no
        // room for it.
        if (!f.writing || f.pos < chunk->dataOffset || chunk->dataOffset < 4) return RIFF_ERR_CANNOT_WRITE;
        chunk->size = static_cast<uint32_t>(f.pos - chunk->dataOffset);
        StoreU32(f.image.data() + chunk->dataOffset - 4, chunk->size);
        // The pad byte is written after the size is fixed, so it is not counted: a 5-byte chunk
        // takes 6 but records 5. It does count in the enclosing chunk, so inner chunks must be
        // ascended first.
        if ((chunk->size & 1) && !Write(f, "", 1)) return RIFF_ERR_CANNOT_WRITE;
        // With the mark gone, a second call only moves the position and does not measure the chunk
        // again.
        chunk->flags &= ~RIFF_CHUNK_CREATED;
        return WAVE_OK;
    }
    const uint64_t end = static_cast<uint64_t>(chunk->dataOffset) + chunk->size + (chunk->size & 1);
    // Limited to the file's size, since a last chunk of odd size may lack its pad byte.
    f.pos = static_cast<size_t>(std::min<uint64_t>(end, Size(f)));
    return WAVE_OK;
}

// Starts a chunk at the current position: "RIFF" with the chunk's form type
// when `riff`, else a chunk of the chunk's id and size.
int32_t CreateChunk(WaveFile& f, RiffChunk* chunk, bool riff) {
    if (riff) chunk->id = kRiff;
    // The size written here is provisional; Ascend replaces it with the measured one.
    if (!WriteU32(f, chunk->id) || !WriteU32(f, chunk->size)) return RIFF_ERR_CANNOT_WRITE;
    // Taken before the form type is written, so a RIFF chunk's size includes those four bytes, as
    // Descend expects.
    chunk->dataOffset = static_cast<uint32_t>(f.pos);
    if (riff && !WriteU32(f, chunk->formType)) return RIFF_ERR_CANNOT_WRITE;
    chunk->flags = RIFF_CHUNK_CREATED;
    return WAVE_OK;
}

// The buffer from the current position: filled from the file when reading,
// empty when writing.
void GetInfo(WaveFile& f, WaveBufferInfo* info) {
    // The position stays where it is; only SetInfo moves it, by the bytes the caller used.
    f.bufferStart = f.pos;
    f.bufferLength = 0;
    if (!f.writing && f.pos < Size(f)) {
        f.bufferLength = std::min(kBufferSize, Size(f) - f.pos);
        std::memcpy(f.buffer, Bytes(f) + f.pos, f.bufferLength);
    }
    info->next = f.buffer;
    info->endRead = f.buffer + f.bufferLength;
    info->endWrite = f.buffer + kBufferSize;
    info->flags = 0;
}

bool InfoValid(const WaveFile& f, const WaveBufferInfo* info) {
    // The caller moves `next` itself, so it is checked before use: inside the buffer, and when
    // reading not past the bytes that were filled.
    return info->next >= f.buffer && info->next <= f.buffer + kBufferSize &&
           (f.writing || info->next <= f.buffer + f.bufferLength);
}

// Takes the caller's place in the buffer back: a dirty buffer's bytes are
// written, otherwise the position moves past the bytes used.
int32_t SetInfo(WaveFile& f, WaveBufferInfo* info) {
    if (!InfoValid(f, info)) return RIFF_ERR_CANNOT_SEEK;
    const size_t used = static_cast<size_t>(info->next - f.buffer);
    // Returns to where the buffer began, so the used bytes land at, or are counted from, their
    // proper offset.
    f.pos = f.bufferStart;
    if (f.writing && (info->flags & WAVE_BUFFER_DIRTY)) {
        if (!Write(f, f.buffer, used)) return RIFF_ERR_CANNOT_WRITE;
        info->flags &= ~WAVE_BUFFER_DIRTY;
    } else {
        f.pos += used;
    }
    return WAVE_OK;
}

// The next stretch of the file: writing, the dirty bytes are written and the
// buffer starts empty; reading, the buffer is refilled after the bytes used.
int32_t Advance(WaveFile& f, WaveBufferInfo* info) {
    // SetInfo has to come first: it stores the used bytes and moves the position from which
    // GetInfo starts the next buffer.
    const int32_t result = SetInfo(f, info);
    if (result != WAVE_OK) return result;
    GetInfo(f, info);
    return WAVE_OK;
}

// Frees the file in every case. With `keep` false, a file being written is discarded; `result` may
// be null and is changed only when a wanted file could not be stored.
void Close(WaveFile* f, bool keep, int32_t* result) {
    if (!f) return;
    if (f->writing) {
        bool ok = keep && f->temp && std::fwrite(f->image.data(), 1, f->image.size(), f->temp) == f->image.size();
        // Closing can report a write error that fwrite's buffering had hidden, so it counts before
        // the move.
        if (f->temp && std::fclose(f->temp) != 0) ok = false;
        if (ok) ok = plat::MoveFileReplace(f->tempPath.c_str(), f->path.c_str());
        // Reached after a discard as well as after a failure, so no temporary file is left.
        if (!ok) plat::DeleteFile(f->tempPath.c_str());
        if (keep && !ok && result) *result = WAVE_ERR_CANNOT_WRITE;
    } else {
        plat::UnmapFile(&f->mapped);
    }
    delete f;
}

// Reads the format of a file opened for reading; the file stays open.
int32_t ReadFormat(WaveFile& f, WaveFormatEx** outFormat, RiffChunk* outRiff) {
    // Descend looks for this form type, so it must be set before the call.
    outRiff->formType = kWave;
    int32_t result = Descend(f, outRiff, nullptr, Find::Riff);
    // A file without a WAVE form is reported as no wave file; a chunk larger than the file keeps
    // its own error.
    if (result != WAVE_OK) return result == RIFF_ERR_CHUNK_NOT_FOUND ? WAVE_ERR_NOT_WAVE : result;
    RiffChunk fmt{};
    fmt.id = kFmt;
    result = Descend(f, &fmt, outRiff, Find::Chunk);
    if (result != WAVE_OK) return result;
    if (fmt.size < kFormatBytes) return WAVE_ERR_NOT_WAVE;
    uint8_t fields[kFormatBytes];
    if (Read(f, fields, kFormatBytes) != kFormatBytes) return WAVE_ERR_BAD_FORMAT;
    const uint16_t tag = static_cast<uint16_t>(fields[0] | fields[1] << 8);
    uint16_t extra = 0;
    // PCM has no extra count to read; bytes beyond the first 16 in its chunk are skipped by the
    // Ascend below.
    if (tag != kFormatPcm) {
        // The extra count and bytes must lie inside the chunk.
        uint8_t count[2];
        if (fmt.size < kFormatBytes + 2 || Read(f, count, 2) != 2) return WAVE_ERR_BAD_FORMAT;
        extra = static_cast<uint16_t>(count[0] | count[1] << 8);
        // With a 50-byte chunk the extra part can be 32 bytes at most: 50 less 16 fields and 2 for
        // the count.
        if (extra > fmt.size - kFormatBytes - 2) return WAVE_ERR_NOT_WAVE;
    }
    // One block holds the record and its extra bytes directly after it. It passes to the caller,
    // who releases it through WaveCloseRead or WaveFreeBlock.
    auto* record = static_cast<WaveFormatEx*>(std::calloc(1, sizeof(WaveFormatEx) + extra));
    if (!record) return WAVE_ERR_NO_MEMORY;
    // Copied as raw bytes, so the record must begin with the same 16 bytes as the file's format
    // chunk.
    std::memcpy(record, fields, kFormatBytes);
    record->extraSize = extra;
    if (Read(f, reinterpret_cast<uint8_t*>(record) + sizeof(WaveFormatEx), extra) != extra) {
        std::free(record);
        return WAVE_ERR_NOT_WAVE;
    }
    Ascend(f, &fmt);
    *outFormat = record;
    return WAVE_OK;
}

// Takes the file over: on failure it is closed here, and the caller's pointer stays null.
int32_t OpenRead(WaveFile* f, WaveFile** outFile, WaveFormatEx** outFormat, RiffChunk* outRiff) {
    const int32_t result = ReadFormat(*f, outFormat, outRiff);
    if (result != WAVE_OK) {
        Close(f, /*keep=*/false, nullptr);
        return result;
    }
    *outFile = f;
    return WAVE_OK;
}

// The whole data of a file opened for reading (`opened` is the opening's
// result); the file is closed, and on failure the format record is freed.
int32_t LoadOpened(int32_t opened, WaveFile* file, RiffChunk* riff, uint32_t* outSize, WaveFormatEx** outFormat,
                   uint8_t** outData) {
    *outSize = 0;
    *outData = nullptr;
    // A failed opening has already closed its file and left the format null, so there is nothing
    // to release.
    if (opened != WAVE_OK) return opened;
    RiffChunk data{};
    int32_t result = WaveStartRead(file, &data, riff);
    // At least one byte is asked for, so an empty data chunk still yields a block and a null can
    // only mean lack of memory.
    uint8_t* block = nullptr;
    if (result == WAVE_OK) {
        // The chunk's size was checked against the file by the descent.
        block = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(data.size, 1)));
        if (!block) result = WAVE_ERR_NO_MEMORY;
    }
    uint32_t read = 0;
    if (result == WAVE_OK) result = WaveRead(file, data.size, block, &data, &read);
    // Closed on success and failure alike; the block is a copy and does not depend on the mapping.
    Close(file, /*keep=*/false, nullptr);
    if (result != WAVE_OK) {
        std::free(block);
        // The format came from a successful opening, but the caller gets either everything or
        // nothing.
        std::free(*outFormat);
        *outFormat = nullptr;
        return result;
    }
    *outSize = read;
    *outData = block;
    return WAVE_OK;
}

}  // namespace

// Both outputs are cleared first, so they are null after every failure.
int32_t WaveOpenRead(const char* fileName, WaveFile** outFile, WaveFormatEx** outFormat, RiffChunk* outRiff) {
    *outFile = nullptr;
    *outFormat = nullptr;
    auto* f = new WaveFile;
    if (!fileName || !plat::MapFileReadOnly(fileName, &f->mapped)) {
        delete f;
        return WAVE_ERR_CANNOT_OPEN;
    }
    f->data = f->mapped.data;
    f->size = f->mapped.size;
    return OpenRead(f, outFile, outFormat, outRiff);
}

// The image is not copied and must outlive the file. Null is accepted only with size 0, which then
// fails as no wave file.
int32_t WaveOpenReadImage(const uint8_t* image, size_t size, WaveFile** outFile, WaveFormatEx** outFormat,
                          RiffChunk* outRiff) {
    *outFile = nullptr;
    *outFormat = nullptr;
    if (!image && size > 0) return WAVE_ERR_CANNOT_OPEN;
    auto* f = new WaveFile;
    f->data = image;
    f->size = size;
    return OpenRead(f, outFile, outFormat, outRiff);
}

// Starts from the first chunk after the form type wherever the position is, so it can also be
// called again to restart reading.
int32_t WaveStartRead(WaveFile* file, RiffChunk* outData, const RiffChunk* riff) {
    if (Seek(*file, static_cast<uint64_t>(riff->dataOffset) + 4) != WAVE_OK) return -1;
    outData->id = kData;
    return Descend(*file, outData, riff, Find::Chunk);
}

int32_t WaveRead(WaveFile* file, uint32_t count, uint8_t* buffer, RiffChunk* data, uint32_t* outRead) {
    *outRead = 0;
    WaveBufferInfo info{};
    GetInfo(*file, &info);
    // data->size counts the bytes still unread, so repeated calls continue through the data. With
    // 10,000 bytes left, three requests for 6000 give 6000, 4000 and 0, all with WAVE_OK.
    const uint32_t n = std::min(count, data->size);
    data->size -= n;
    for (uint32_t done = 0; done < n;) {
        if (info.next == info.endRead) {
            // A buffer still empty after the refill means the file ended before the count was
            // reached.
            if (Advance(*file, &info) != WAVE_OK || info.next == info.endRead) return WAVE_ERR_DATA_SHORT;
        }
        // Limited by both the request and the buffer: 10,000 bytes come as 8192 and then 1808.
        const size_t step = std::min<size_t>(n - done, static_cast<size_t>(info.endRead - info.next));
        std::memcpy(buffer + done, info.next, step);
        info.next += step;
        done += static_cast<uint32_t>(step);
    }
    // Moves the file's position past the bytes used, so the next call starts there.
    const int32_t result = SetInfo(*file, &info);
    if (result != WAVE_OK) return result;
    *outRead = n;
    return WAVE_OK;
}

// Either pointer may be null, and both targets are cleared, so calling it twice does no harm.
int32_t WaveCloseRead(WaveFile** file, WaveFormatEx** format) {
    if (format) {
        std::free(*format);
        *format = nullptr;
    }
    if (file) {
        Close(*file, /*keep=*/false, nullptr);
        *file = nullptr;
    }
    return WAVE_OK;
}

// On success the caller owns the data and the format record and frees both with WaveFreeBlock; on
// failure both are null and the size is 0.
int32_t LoadWaveFile(const char* fileName, uint32_t* outSize, WaveFormatEx** outFormat, uint8_t** outData) {
    WaveFile* file = nullptr;
    RiffChunk riff{};
    const int32_t opened = WaveOpenRead(fileName, &file, outFormat, &riff);
    return LoadOpened(opened, file, &riff, outSize, outFormat, outData);
}

int32_t LoadWaveImage(const uint8_t* image, size_t size, uint32_t* outSize, WaveFormatEx** outFormat,
                      uint8_t** outData) {
    WaveFile* file = nullptr;
    RiffChunk riff{};
    const int32_t opened = WaveOpenReadImage(image, size, &file, outFormat, &riff);
    return LoadOpened(opened, file, &riff, outSize, outFormat, outData);
}

// Lays down everything before the samples: the RIFF header, the format and a "fact" chunk. The
// RIFF chunk stays open, so the caller must keep outRiff unchanged for WaveCloseWrite.
int32_t WaveCreateWrite(const char* fileName, WaveFile** outFile, const WaveFormatEx* format, RiffChunk* outFmt,
                        RiffChunk* outRiff) {
    *outFile = nullptr;
    if (!fileName || !format) return WAVE_ERR_CANNOT_OPEN;
    auto* f = new WaveFile;
    f->writing = true;
    f->path = fileName;
    f->tempPath = f->path + ".tmp";
    // Opened now though written only in Close, so an unusable path fails before any samples are
    // prepared.
    f->temp = plat::OpenFile(f->tempPath.c_str(), "wb");
    if (!f->temp) {
        delete f;
        return WAVE_ERR_CANNOT_OPEN;
    }
    *outRiff = RiffChunk{};
    outRiff->formType = kWave;
    int32_t result = CreateChunk(*f, outRiff, /*riff=*/true);
    *outFmt = RiffChunk{};
    outFmt->id = kFmt;
    outFmt->size = kFormatBytes;
    if (result == WAVE_OK) result = CreateChunk(*f, outFmt, /*riff=*/false);
    // PCM writes just the 16 common bytes. Other formats write the whole record and the extra
    // bytes, which must directly follow it in memory.
    const size_t formatBytes =
        format->formatTag == kFormatPcm ? kFormatBytes : sizeof(WaveFormatEx) + format->extraSize;
    if (result == WAVE_OK && !Write(*f, format, formatBytes)) result = WAVE_ERR_CANNOT_WRITE;
    if (result == WAVE_OK) result = Ascend(*f, outFmt);
    RiffChunk fact{};
    fact.id = kFact;
    fact.size = 4;
    if (result == WAVE_OK) result = CreateChunk(*f, &fact, /*riff=*/false);
    // Holds the place of the sample count, which WaveCloseWrite writes over it.
    if (result == WAVE_OK && !WriteU32(*f, 0xFFFFFFFFu)) result = WAVE_ERR_CANNOT_WRITE;
    if (result == WAVE_OK) result = Ascend(*f, &fact);
    if (result != WAVE_OK) {
        // Nothing of the half-made file remains, and *outFile is still null.
        Close(f, /*keep=*/false, nullptr);
        return result;
    }
    *outFile = f;
    return WAVE_OK;
}

// Leaves the data chunk open and hands out an empty buffer; WaveCloseWrite needs the same chunk
// and info to finish.
int32_t WaveStartWrite(WaveFile* file, RiffChunk* outData, WaveBufferInfo* info) {
    *outData = RiffChunk{};
    outData->id = kData;
    const int32_t result = CreateChunk(*file, outData, /*riff=*/false);
    if (result != WAVE_OK) return result;
    GetInfo(*file, info);
    return WAVE_OK;
}

// Bytes gather in the buffer and go to the image only when it is full, so the last part waits for
// WaveCloseWrite. Of 10,000 bytes, 8192 are passed on and 1808 remain.
int32_t WaveWrite(WaveFile* file, uint32_t count, const uint8_t* bytes, uint32_t* outWritten, WaveBufferInfo* info) {
    *outWritten = 0;
    if (!InfoValid(*file, info)) return WAVE_ERR_CANNOT_WRITE;
    for (uint32_t done = 0; done < count;) {
        if (info->next == info->endWrite) {
            // Without this mark SetInfo would only move the position and the buffered bytes would
            // be lost.
            info->flags |= WAVE_BUFFER_DIRTY;
            if (Advance(*file, info) != WAVE_OK) return WAVE_ERR_CANNOT_WRITE;
        }
        const size_t step = std::min<size_t>(count - done, static_cast<size_t>(info->endWrite - info->next));
        std::memcpy(info->next, bytes + done, step);
        info->next += step;
        done += static_cast<uint32_t>(step);
    }
    *outWritten = count;
    return WAVE_OK;
}

// Ends the file whatever happens: *file is cleared at once, and any failure discards the result.
int32_t WaveCloseWrite(WaveFile** file, RiffChunk* data, RiffChunk* riff, WaveBufferInfo* info, uint32_t sampleCount) {
    WaveFile* f = *file;
    *file = nullptr;
    // Makes SetInfo write the remainder that WaveWrite left in the buffer.
    info->flags |= WAVE_BUFFER_DIRTY;
    int32_t result = SetInfo(*f, info) == WAVE_OK ? WAVE_OK : WAVE_ERR_CANNOT_WRITE;
    // The data chunk goes before the RIFF chunk, whose size has to include the data's pad byte.
    if (result == WAVE_OK && Ascend(*f, data) != WAVE_OK) result = WAVE_ERR_CANNOT_WRITE;
    if (result == WAVE_OK && Ascend(*f, riff) != WAVE_OK) result = WAVE_ERR_CANNOT_WRITE;
    // Back to the start to find the "fact" chunk. The search relies on the RIFF size just filled
    // in, since that is its limit.
    if (result == WAVE_OK) result = Seek(*f, 0);
    if (result == WAVE_OK) result = Descend(*f, riff, nullptr, Find::Riff);
    RiffChunk fact{};
    fact.id = kFact;
    if (result == WAVE_OK) result = Descend(*f, &fact, riff, Find::Chunk);
    // Replaces four bytes in place; the image does not grow.
    if (result == WAVE_OK && !WriteU32(*f, sampleCount)) result = WAVE_ERR_CANNOT_WRITE;
    if (result == WAVE_OK) result = Ascend(*f, &fact);
    // Only a complete image is kept, and a failure to store it turns the result into an error.
    Close(f, result == WAVE_OK, &result);
    return result;
}

int32_t SaveWaveFile(const char* fileName, uint32_t byteCount, uint32_t sampleCount, const WaveFormatEx* format,
                     const uint8_t* bytes) {
    WaveFile* file = nullptr;
    RiffChunk fmt{};
    RiffChunk riff{};
    int32_t result = WaveCreateWrite(fileName, &file, format, &fmt, &riff);
    if (result != WAVE_OK) return result;
    RiffChunk data{};
    WaveBufferInfo info{};
    result = WaveStartWrite(file, &data, &info);
    uint32_t written = 0;
    if (result == WAVE_OK) result = WaveWrite(file, byteCount, bytes, &written, &info);
    if (result != WAVE_OK) {
        // WaveCloseWrite is not reached on this path, so the file must be discarded here.
        Close(file, /*keep=*/false, nullptr);
        return result;
    }
    return WaveCloseWrite(&file, &data, &riff, &info, sampleCount);
}

// Copies the "DISP" and "plst" chunks of one open file into another being written, at its current
// position. One that cannot be allocated is left out, and the result is still WAVE_OK.
int32_t WaveCopyChunks(WaveFile* source, WaveFile* destination, RiffChunk* chunk, const RiffChunk* riff) {
    if (Seek(*source, static_cast<uint64_t>(riff->dataOffset) + 4) != WAVE_OK) return WAVE_ERR_BAD_FORMAT;
    // Ends at the first search that fails, whether the chunks are used up or one claims too many
    // bytes.
    while (Descend(*source, chunk, riff, Find::Any) == WAVE_OK) {
        if (chunk->id == kDisp || chunk->id == kPlst) {
            void* block = std::calloc(1, std::max<uint32_t>(chunk->size, 1));
            if (block) {
                const size_t read = Read(*source, block, chunk->size);
                RiffChunk copy{};
                copy.id = chunk->id;
                copy.size = chunk->size;
                if (CreateChunk(*destination, &copy, /*riff=*/false) == WAVE_OK && Write(*destination, block, read)) {
                    // Measures the copy and adds its pad byte, so the next chunk starts on an even
                    // offset.
                    Ascend(*destination, &copy);
                }
                std::free(block);
            }
        }
        // Needed for skipped chunks too: Descend left the position inside the chunk, and the next
        // search would take its data for chunk headers.
        Ascend(*source, chunk);
    }
    Seek(*source, riff->dataOffset);
    return WAVE_OK;
}

// For the data and format blocks, which come from malloc and calloc and must go back through free.
void WaveFreeBlock(void* block) { std::free(block); }

// The texts are constants that the caller must not free; an unlisted code gets the general one.
const char* WaveResultText(int32_t code) {
    switch (code) {
        case WAVE_OK:
            return "no error";
        case WAVE_ERR_NO_MEMORY:
            return "out of memory";
        case WAVE_ERR_CANNOT_OPEN:
            return "the file cannot be opened";
        case WAVE_ERR_NOT_WAVE:
            return "not a wave file";
        case WAVE_ERR_BAD_FORMAT:
            return "the wave format cannot be read";
        case WAVE_ERR_DATA_SHORT:
            return "the file ends before the data its chunks claim (truncated or corrupt)";
        case WAVE_ERR_CANNOT_WRITE:
            return "the file cannot be written";
        case RIFF_ERR_CHUNK_NOT_FOUND:
            return "a chunk the wave file needs is missing";
        case RIFF_ERR_CANNOT_SEEK:
            return "the file cannot be positioned";
        default:
            return "the wave file cannot be read";
    }
}
