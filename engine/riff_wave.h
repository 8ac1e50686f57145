// RIFF WAVE files: reading a wave file's format record and sample data (from
// a file or from an image in memory), writing a wave file from a format and a
// block of samples, and copying a file's "DISP" and "plst" chunks. A small
// chunk reader and writer of our own stands under them; every chunk's length
// is checked against its parent and the data before anything is read, so a
// truncated or lying file is refused and nothing is read outside the data.
// Blocks handed out are released with WaveFreeBlock.
#pragma once

#include <cstddef>
#include <cstdint>

// Result codes; any other non-zero value is an error of the chunk layer.
constexpr int32_t WAVE_OK = 0;
constexpr int32_t WAVE_ERR_NO_MEMORY = 0xE000;
constexpr int32_t WAVE_ERR_CANNOT_OPEN = 0xE100;  // cannot be opened or created
constexpr int32_t WAVE_ERR_NOT_WAVE = 0xE101;     // no RIFF form WAVE, "fmt " under 16 bytes, extra bytes missing
constexpr int32_t WAVE_ERR_BAD_FORMAT = 0xE102;   // the format cannot be read
constexpr int32_t WAVE_ERR_DATA_SHORT = 0xE103;   // the data ends before the bytes a chunk claims or a read asks for
constexpr int32_t WAVE_ERR_CANNOT_WRITE = 0xE104;
// Errors of the chunk layer.
constexpr int32_t RIFF_ERR_CANNOT_READ = 261;
constexpr int32_t RIFF_ERR_CANNOT_WRITE = 262;
constexpr int32_t RIFF_ERR_CANNOT_SEEK = 263;
constexpr int32_t RIFF_ERR_CHUNK_NOT_FOUND = 265;

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// The format record: the 16 bytes of the "fmt " chunk, the count of extra
// bytes (0 for PCM) and, right after the record, the extra bytes.
#pragma pack(push, 1)
struct WaveFormatEx {
    uint16_t formatTag;  // 1 PCM
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t extraSize;  // bytes following the record
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18, "the format record is 18 bytes before its extra bytes");

// A chunk of an open file, as descending into it or creating it found it.
struct RiffChunk {
    uint32_t id;
    uint32_t size;        // bytes of data (for "RIFF", the form type included)
    uint32_t formType;    // "RIFF" and "LIST" chunks
    uint32_t dataOffset;  // file offset of the data (for "RIFF", of the form type)
    uint32_t flags;       // RIFF_CHUNK_CREATED: its size is written when it is ascended from
};
constexpr uint32_t RIFF_CHUNK_CREATED = 0x10;

// An open wave file (reading, or writing and reading).
struct WaveFile;

// Where the caller stands in an open file's own buffer.
struct WaveBufferInfo {
    uint8_t* next;      // next byte to read or write
    uint8_t* endRead;   // end of the bytes read into the buffer
    uint8_t* endWrite;  // end of the buffer
    uint32_t flags;     // WAVE_BUFFER_DIRTY: the bytes up to next are to be written
};
constexpr uint32_t WAVE_BUFFER_DIRTY = 0x10000000;

// Reading. WaveOpenRead opens the file and reads its format into a new
// record; on failure the file is closed and *outFile and *outFormat are null.
int32_t WaveOpenRead(const char* fileName, WaveFile** outFile, WaveFormatEx** outFormat, RiffChunk* outRiff);
// The same over a wave file's image in memory, which must outlive the file.
int32_t WaveOpenReadImage(const uint8_t* image, size_t size, WaveFile** outFile, WaveFormatEx** outFormat,
                          RiffChunk* outRiff);
// Finds the "data" chunk; -1 when the file cannot be put back at the RIFF data.
int32_t WaveStartRead(WaveFile* file, RiffChunk* outData, const RiffChunk* riff);
// Reads min(count, bytes left in the data chunk) bytes and lowers the chunk's
// remaining size; *outRead is the bytes read (0 on failure).
int32_t WaveRead(WaveFile* file, uint32_t count, uint8_t* buffer, RiffChunk* data, uint32_t* outRead);
// Frees the record and closes the file; both pointers become null.
int32_t WaveCloseRead(WaveFile** file, WaveFormatEx** format);
// A whole wave file: its data's size, a new format record and a new block of
// the data (both null on failure).
int32_t LoadWaveFile(const char* fileName, uint32_t* outSize, WaveFormatEx** outFormat, uint8_t** outData);
int32_t LoadWaveImage(const uint8_t* image, size_t size, uint32_t* outSize, WaveFormatEx** outFormat,
                      uint8_t** outData);

// Writing. The file appears under its name only once it was closed whole.
int32_t WaveCreateWrite(const char* fileName, WaveFile** outFile, const WaveFormatEx* format, RiffChunk* outFmt,
                        RiffChunk* outRiff);
int32_t WaveStartWrite(WaveFile* file, RiffChunk* outData, WaveBufferInfo* info);
int32_t WaveWrite(WaveFile* file, uint32_t count, const uint8_t* bytes, uint32_t* outWritten, WaveBufferInfo* info);
// Finishes the chunks, writes the sample count into "fact" and closes the
// file (*file becomes null).
int32_t WaveCloseWrite(WaveFile** file, RiffChunk* data, RiffChunk* riff, WaveBufferInfo* info, uint32_t sampleCount);
int32_t SaveWaveFile(const char* fileName, uint32_t byteCount, uint32_t sampleCount, const WaveFormatEx* format,
                     const uint8_t* bytes);

// Copies the "DISP" and "plst" chunks inside the source's RIFF chunk to the
// destination (a file being written); `chunk` is the work record.
int32_t WaveCopyChunks(WaveFile* source, WaveFile* destination, RiffChunk* chunk, const RiffChunk* riff);

void WaveFreeBlock(void* block);
// Words for a result code, for refusals the user or the log sees.
const char* WaveResultText(int32_t code);
