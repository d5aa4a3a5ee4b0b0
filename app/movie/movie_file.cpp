/*
 * Writes a movie through FFmpeg's libraries into a temporary file that takes the final name only
 * once it is complete. The caller's thread checks the name and size, opens the encoder and copies
 * frames into a small queue; a second thread converts, encodes and writes them. Finishing lets the
 * queue run empty and joins that thread before the encoder is flushed, so the codec is never used
 * by two threads at once. A failure or an abandoned movie destroys the encoder, which removes the
 * temporary file.
 */
#include "app/movie/movie_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "app/movie/gif_palette.h"
#include "app/movie/yuv_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    // Taking each character as unsigned matters: tolower is undefined for the negative values a
    // plain char can have in a UTF-8 name.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The muxer and the encoders tried for each format, the first one present in the libraries.
struct FormatChoice {
    const char* muxer;
    // Tried in order, with null for an unused place; if none is found, openCodec takes whatever
    // encoder the libraries offer for the codec.
    const char* encoders[2];
    AVCodecID codec;
    AVPixelFormat pixels;
};

FormatChoice ChoiceOf(MovieFormat format) {
    switch (format) {
        case MovieFormat::Mp4:
            return {"mp4", {"libx264", nullptr}, AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P};
        case MovieFormat::WebM:
            return {"webm", {"libvpx-vp9", nullptr}, AV_CODEC_ID_VP9, AV_PIX_FMT_YUV420P};
        case MovieFormat::Gif:
            break;
    }
    return {"gif", {"gif", nullptr}, AV_CODEC_ID_GIF, AV_PIX_FMT_PAL8};
}

// Makes a new, empty file next to `target` under a name no other writer uses.
bool CreateTemporaryBeside(const fs::path& target, fs::path& temporary, std::string& reason) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long tag =
            (static_cast<unsigned long long>(entropy()) << 32) ^ entropy();
        // Staying in the target's folder keeps the later rename within one file system, where it
        // can replace the target in one step.
        temporary = target.parent_path() / (target.filename().string() + ".tmp" +
                                            std::to_string(::getpid()) + "-" + std::to_string(tag));
        // O_EXCL makes the test for an existing name and the creation a single step. The mode is
        // narrowed by the umask, so the finished movie gets the permissions of an ordinary new
        // file.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // Only a name clash is worth another try; a missing folder or a refused permission would
        // fail the same way again.
        if (errno != EEXIST) {
            reason = std::strerror(errno);
            return false;
        }
    }
    reason = "no free temporary name";
    return false;
}

}  // namespace

std::optional<MovieFormat> MovieFormatOfPath(const std::string& path) {
    // Only the last extension counts, in either case: "run.MP4" is an MP4, while "run.gif.txt" is
    // no movie.
    const std::string extension = Lower(fs::path(path).extension().string());
    if (extension == ".mp4") {
        return MovieFormat::Mp4;
    }
    if (extension == ".webm") {
        return MovieFormat::WebM;
    }
    if (extension == ".gif") {
        return MovieFormat::Gif;
    }
    return std::nullopt;
}

std::string MovieSizeProblem(MovieFormat format, int width, int height) {
    // Both video formats store colour once per 2 by 2 block of pixels, so 641x480 is refused for
    // them but accepted for a GIF. An empty result means no problem.
    if (format != MovieFormat::Gif && (width % 2 != 0 || height % 2 != 0)) {
        return "MP4 and WebM movies need an even width and height";
    }
    return "";
}

std::string MovieFailureReason(const std::string& path, const std::string& error) {
    // Has to match the wording of Encoder::failure and MovieFile::open to the letter; a message
    // without this exact start comes back whole.
    const std::string prefix = "cannot write " + path + ": ";
    return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
}

// Owns the FFmpeg objects and the temporary file of one movie. The order is start, then add for
// each frame, then end; after a failure at whatever point, the destructor releases what had been
// made so far.
struct MovieFile::Encoder {
    std::string path;
    fs::path temporary;
    MovieSettings settings;
    MovieFormat format = MovieFormat::Mp4;
    AVFormatContext* muxer = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    GifPalette palette;
    bool headerWritten = false;
    // Frames the codec has accepted, which is also the timestamp of the next one.
    int frames = 0;

    ~Encoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (muxer != nullptr) {
            // Freeing the format context does not close its output, so that comes first. It is
            // already null after a completed end.
            if (muxer->pb != nullptr) {
                avio_closep(&muxer->pb);
            }
            avformat_free_context(muxer);
        }
        // A name still held here means the movie was not completed. It is empty when no file was
        // created or when the rename has succeeded.
        if (!temporary.empty()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
    }

    std::string failure(const std::string& reason) const {
        return "cannot write " + path + ": " + reason;
    }

    // Passes every packet the encoder has ready to the muxer.
    bool drain(std::string& error) {
        while (true) {
            const int got = avcodec_receive_packet(codec, packet);
            // Neither is a failure: EAGAIN means the encoder wants another frame first, and EOF
            // that it has given its last packet after the flush.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return true;
            }
            if (got < 0) {
                error = failure("the encoder failed (" + AvError(got) + ")");
                return false;
            }
            // One tick of the codec's clock is one frame, but the muxer may have picked a finer
            // clock for the stream. At 25 frames per second and a stream clock of 1/12800,
            // timestamp 3 becomes 3 * 512 = 1536.
            packet->duration = 1;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(muxer, packet);
            av_packet_unref(packet);
            if (written < 0) {
                error = failure(AvError(written));
                return false;
            }
        }
    }

    bool openCodec(std::string& error) {
        const FormatChoice choice = ChoiceOf(format);
        const AVCodec* found = nullptr;
        for (const char* name : choice.encoders) {
            if (name != nullptr && found == nullptr) {
                found = avcodec_find_encoder_by_name(name);
            }
        }
        if (found == nullptr) {
            found = avcodec_find_encoder(choice.codec);
        }
        if (found == nullptr) {
            error = failure(std::string("FFmpeg's libraries here have no ") +
                            avcodec_get_name(choice.codec) + " encoder");
            return false;
        }
        codec = avcodec_alloc_context3(found);
        codec->width = settings.width;
        codec->height = settings.height;
        codec->pix_fmt = choice.pixels;
        if (format != MovieFormat::Gif) {
            // What RgbToYuv420 makes: BT.601 in the studio range.
            codec->color_range = AVCOL_RANGE_MPEG;
            codec->colorspace = AVCOL_SPC_SMPTE170M;
            codec->color_primaries = AVCOL_PRI_SMPTE170M;
            codec->color_trc = AVCOL_TRC_SMPTE170M;
        }
        // With a tick of 1 / fps the frame number itself serves as timestamp: frame 50 at 25
        // frames per second is shown at 2 seconds.
        codec->time_base = AVRational{1, settings.fps};
        codec->framerate = AVRational{settings.fps, 1};
        // At most two seconds between key frames, which limits how far a player must decode after
        // a seek.
        codec->gop_size = 2 * settings.fps;
        // A few threads keep pace with the drawing; more only cost their start and memory.
        codec->thread_count = 4;
        if (format == MovieFormat::Mp4) {
            // No frames reordered: every slide program and browser plays the stream as it is.
            codec->max_b_frames = 0;
            // The results of these calls are not checked: an encoder found by codec alone may lack
            // an option, and then keeps its own default.
            av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
            av_opt_set(codec->priv_data, "crf", "18", 0);
        } else if (format == MovieFormat::WebM) {
            // Constant quality; the realtime deadline keeps VP9 near the speed of the drawing.
            codec->bit_rate = 0;
            av_opt_set(codec->priv_data, "crf", "24", 0);
            av_opt_set(codec->priv_data, "deadline", "realtime", 0);
            av_opt_set(codec->priv_data, "cpu-used", "8", 0);
            av_opt_set(codec->priv_data, "row-mt", "1", 0);
            av_opt_set(codec->priv_data, "lag-in-frames", "0", 0);
        }
        // Containers such as MP4 keep the codec's headers once in the file's header instead of in
        // the stream. The codec must know this before it is opened.
        if ((muxer->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (const int opened = avcodec_open2(codec, found, nullptr); opened < 0) {
            error = failure("the " + std::string(found->name) + " encoder refused " +
                            std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                            " at " + std::to_string(settings.fps) + " frames per second (" +
                            AvError(opened) + ")");
            return false;
        }
        // Comes after the codec is opened, because opening produces the header data that is copied
        // into the stream's parameters.
        stream = avformat_new_stream(muxer, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            error = failure("no memory for the movie's stream");
            return false;
        }
        // Only a proposal: writing the header may replace it, which is why drain converts each
        // packet's times.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        return true;
    }

    // The steps build on one another: the muxer's flags shape the codec, the open codec describes
    // the stream, and the header needs both the stream and an open output. A false return leaves
    // the cleaning up to the destructor.
    bool start(std::string& error) {
        // Failures reach the user as one message of ours; the libraries' own notes would only
        // clutter the terminal.
        av_log_set_level(AV_LOG_QUIET);
        std::string reason;
        if (!CreateTemporaryBeside(fs::path(path), temporary, reason)) {
            // The last name tried was not created here and may belong to another writer, so the
            // destructor must not remove it.
            temporary.clear();
            error = failure(reason);
            return false;
        }
        const FormatChoice choice = ChoiceOf(format);
        if (avformat_alloc_output_context2(&muxer, nullptr, choice.muxer, temporary.c_str()) < 0 ||
            muxer == nullptr) {
            error =
                failure(std::string("FFmpeg's libraries here have no ") + choice.muxer + " writer");
            return false;
        }
        if (!openCodec(error)) {
            return false;
        }
        // Opens the empty file made above a second time, now through FFmpeg's own buffered output.
        if (const int opened = avio_open(&muxer->pb, temporary.c_str(), AVIO_FLAG_WRITE);
            opened < 0) {
            error = failure(AvError(opened));
            return false;
        }
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (frame == nullptr || packet == nullptr) {
            error = failure("no memory for a frame");
            return false;
        }
        // The buffer's size and planes follow from these three fields, so they are set before it
        // is allocated. Its rows may be longer than the picture, so the line sizes are passed
        // along when it is filled.
        frame->format = codec->pix_fmt;
        frame->width = settings.width;
        frame->height = settings.height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = failure("no memory for a frame");
            return false;
        }
        AVDictionary* options = nullptr;
        if (format == MovieFormat::Mp4) {
            // The index at the front: a browser starts playing before the whole file has come.
            av_dict_set(&options, "movflags", "+faststart", 0);
        }
        const int header = avformat_write_header(muxer, &options);
        // The muxer takes out the options it used and leaves the rest, so the dictionary is freed
        // whether or not the header was written.
        av_dict_free(&options);
        if (header < 0) {
            error = failure(AvError(header));
            return false;
        }
        headerWritten = true;
        return true;
    }

    bool add(const std::uint32_t* pixels, int bytesPerLine, std::string& error) {
        // The encoder may still hold the previous picture's buffer; this gives the frame a fresh
        // one in that case, so that drawing over it cannot change a picture not yet encoded.
        if (av_frame_make_writable(frame) < 0) {
            error = failure("no memory for a frame");
            return false;
        }
        if (format == MovieFormat::Gif) {
            // The first frame's palette serves the whole movie; a colour that first appears later
            // gets the nearest entry.
            if (frames == 0) {
                palette.build(pixels, settings.width, settings.height, bytesPerLine);
            }
            palette.map(pixels, settings.width, settings.height, bytesPerLine, frame->data[0],
                        frame->linesize[0]);
            // A paletted frame carries its indices in plane 0 and 256 colours of 32 bits in plane
            // 1, the same layout as the palette's array.
            std::memcpy(frame->data[1], palette.colours().data(), 256 * sizeof(std::uint32_t));
        } else {
            RgbToYuv420(pixels, settings.width, settings.height, bytesPerLine,
                        YuvPlanes{frame->data[0], frame->data[1], frame->data[2],
                                  frame->linesize[0], frame->linesize[1], frame->linesize[2]});
        }
        frame->pts = frames;
        if (const int sent = avcodec_send_frame(codec, frame); sent < 0) {
            error = failure("the encoder refused a frame (" + AvError(sent) + ")");
            return false;
        }
        // Counted only once the codec has taken the frame, so a refused one uses up no timestamp.
        ++frames;
        return drain(error);
    }

    // Flushes the codec, writes the trailer, closes the file and only then renames it. A return
    // before the rename leaves a file that already had the target's name as it was.
    bool end(std::string& error) {
        if (frames == 0) {
            error = failure("no frame was drawn");
            return false;
        }
        // A null frame tells the encoder that no more come; the drain that follows then runs until
        // EOF and collects the packets it had held back.
        if (const int sent = avcodec_send_frame(codec, nullptr); sent < 0) {
            error = failure("the encoder failed (" + AvError(sent) + ")");
            return false;
        }
        if (!drain(error)) {
            return false;
        }
        if (const int trailer = av_write_trailer(muxer); trailer < 0) {
            error = failure(AvError(trailer));
            return false;
        }
        // A full disk may show only when the last bytes reach it.
        const int flushed = muxer->pb->error;
        // Closing frees the output and sets the pointer to null, so the error had to be read
        // beforehand. The close's own error is reported first.
        if (const int closed = avio_closep(&muxer->pb); closed < 0 || flushed < 0) {
            error = failure(AvError(closed < 0 ? closed : flushed));
            return false;
        }
        std::error_code renamed;
        // Replaces an existing file of that name in one step, so a reader sees either the old
        // movie or the whole new one.
        fs::rename(temporary, path, renamed);
        if (renamed) {
            std::error_code ignored;
            error = failure(fs::is_directory(path, ignored) ? "a folder of that name is in the way"
                                                            : renamed.message());
            return false;
        }
        // The file now belongs to the user under its final name, and the destructor has nothing
        // left to remove.
        temporary.clear();
        return true;
    }
};

// Frames pass from the caller to a thread of the movie's own, which converts and encodes them, so
// that the case goes on while a frame is encoded. The buffers are made once; a caller that is
// ahead by all of them waits for one.
struct MovieFile::Pipeline {
    static constexpr std::size_t kBuffers = 3;

    // Only borrowed: the encoder must outlive the thread, so MovieFile destroys the pipeline
    // first.
    Encoder& encoder;
    const int width;
    const int height;
    // Guards the two lists, their counters, the flags and the error, but not the pixels. A
    // buffer's number is in the free list, in the queue or held by one thread, so whoever holds it
    // may use the pixels without the lock.
    std::mutex mutex;
    std::condition_variable changed;
    std::array<std::vector<std::uint32_t>, kBuffers> buffers;
    std::array<std::size_t, kBuffers> freeList{};  // buffers the caller may fill
    std::size_t freeCount = 0;
    // Used as a ring: with the head at 2 and two frames queued, the next goes to (2 + 2) % 3 = 1.
    std::array<std::size_t, kBuffers> queue{};  // filled buffers, oldest first
    std::size_t queueHead = 0;
    std::size_t queueCount = 0;
    bool ending = false;     // no more frames come
    bool abandoned = false;  // the frames still queued are not wanted
    bool failed = false;
    std::string error;  // the first failure of the encoder
    std::thread thread;

    Pipeline(Encoder& e, int w, int h) : encoder(e), width(w), height(h) {
        for (std::size_t k = 0; k < kBuffers; ++k) {
            buffers[k].assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            freeList[freeCount++] = k;
        }
        // Started last, when the buffers and the free list the thread relies on are ready.
        thread = std::thread([this] { work(); });
    }

    ~Pipeline() { end(true); }

    void work() {
        while (true) {
            std::size_t k = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return queueCount > 0 || ending; });
                // Ending alone does not stop the thread while frames are queued; abandoning does.
                // A frame already being encoded is finished in both cases.
                if (queueCount == 0 || abandoned) {
                    return;
                }
                k = queue[queueHead];
                queueHead = (queueHead + 1) % kBuffers;
                --queueCount;
            }
            std::string why;
            // Runs without the lock, so the caller can fill another buffer meanwhile. After a
            // failure the remaining frames are passed over and their buffers handed back. The
            // copies have no padding, hence rows of width * 4 bytes.
            const bool encoded = failed || encoder.add(buffers[k].data(), width * 4,
                                                       why);  // only this thread sets it
            {
                std::lock_guard lock(mutex);
                if (!encoded && !failed) {
                    failed = true;
                    error = why;
                }
                freeList[freeCount++] = k;
            }
            // Both sides wait on the same condition, one for a free buffer and the other for a
            // queued frame, and each tests its own again on waking.
            changed.notify_all();
        }
    }

    bool add(const std::uint32_t* pixels, int bytesPerLine, std::string& message) {
        std::size_t k = 0;
        {
            std::unique_lock lock(mutex);
            // A failure also ends the wait, so the caller learns of it here, possibly some frames
            // after the one that caused it.
            changed.wait(lock, [this] { return freeCount > 0 || failed; });
            if (failed) {
                message = error;
                return false;
            }
            k = freeList[--freeCount];
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
        // Copies row by row, since the source rows may be padded while the buffer's are not. No
        // lock is needed, as this number is in neither list now.
        for (int y = 0; y < height; ++y) {
            std::memcpy(buffers[k].data() + static_cast<std::ptrdiff_t>(y) * width,
                        bytes + static_cast<std::ptrdiff_t>(y) * bytesPerLine,
                        static_cast<std::size_t>(width) * 4);
        }
        {
            std::lock_guard lock(mutex);
            queue[(queueHead + queueCount) % kBuffers] = k;
            ++queueCount;
        }
        changed.notify_all();
        return true;
    }

    // Waits for the frames queued (none when `abandon`); false with the encoder's failure.
    bool end(bool abandon) {
        {
            std::lock_guard lock(mutex);
            ending = true;
            abandoned = abandoned || abandon;
        }
        changed.notify_all();
        // Allows a second call: finish ends the pipeline itself, and the destructor then does so
        // again with no thread left to join.
        if (thread.joinable()) {
            thread.join();
        }
        // Read without the lock, because the only thread that writes it has been joined.
        return !failed;
    }
};

MovieFile::MovieFile() = default;
MovieFile::~MovieFile() {
    abandon();
}

bool MovieFile::open(const std::string& path, const MovieSettings& settings, std::string& error) {
    // A movie still open is thrown away first, even if the new name or size is then refused.
    abandon();
    const auto format = MovieFormatOfPath(path);
    if (!format) {
        error = "cannot write " + path + ": a movie's name ends in .mp4, .webm or .gif";
        return false;
    }
    if (const std::string problem = MovieSizeProblem(*format, settings.width, settings.height);
        !problem.empty()) {
        error = "cannot write " + path + ": " + problem;
        return false;
    }
    // Held locally until it has started, so a failed start leaves no movie open and removes its
    // temporary file on return.
    auto encoder = std::make_unique<Encoder>();
    encoder->path = path;
    encoder->settings = settings;
    encoder->format = *format;
    if (!encoder->start(error)) {
        return false;
    }
    encoder_ = std::move(encoder);
    // Moving the pointer did not move the encoder itself, so the reference the pipeline keeps
    // stays valid.
    pipeline_ = std::make_unique<Pipeline>(*encoder_, settings.width, settings.height);
    accepted_ = 0;
    return true;
}

// True means the frame was copied and queued, not that it is encoded; the caller may reuse its
// pixels at once. A later failure shows in a following addFrame or in finish.
bool MovieFile::addFrame(const std::uint32_t* pixels, int bytesPerLine, std::string& error) {
    if (!pipeline_) {
        error = "no movie is open";
        return false;
    }
    if (!pipeline_->add(pixels, bytesPerLine, error)) {
        return false;
    }
    ++accepted_;
    return true;
}

bool MovieFile::finish(std::string& error) {
    if (!pipeline_) {
        error = "no movie is open";
        return false;
    }
    const bool encoded = pipeline_->end(false);
    if (!encoded) {
        // Copied before the pipeline that holds it is destroyed.
        error = pipeline_->error;
    }
    pipeline_.reset();
    // Runs only if the queued frames were all encoded, and on the caller's thread now that the
    // other has ended. Success or not, the movie is closed afterwards.
    const bool done = encoded && encoder_->end(error);
    encoder_.reset();
    return done;
}

void MovieFile::abandon() {
    // This order matters: the pipeline's destructor joins the thread that still uses the encoder.
    pipeline_.reset();
    encoder_.reset();
    accepted_ = 0;
}

bool MovieFile::isOpen() const {
    return encoder_ != nullptr;
}

int MovieFile::frames() const {
    // Finishing leaves this count in place; the next open or abandon sets it back to 0.
    return accepted_;
}

const std::string& MovieFile::path() const {
    // Gives the returned reference something lasting to point to when no movie is open. A
    // reference to an open movie's path ends with that movie.
    static const std::string none;
    return encoder_ ? encoder_->path : none;
}
