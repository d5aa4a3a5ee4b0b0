#include "app/movie/movie_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/movie/gif_palette.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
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
        temporary = target.parent_path() / (target.filename().string() + ".tmp" +
                                            std::to_string(::getpid()) + "-" + std::to_string(tag));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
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
    if (format != MovieFormat::Gif && (width % 2 != 0 || height % 2 != 0)) {
        return "MP4 and WebM movies need an even width and height";
    }
    return "";
}

std::string MovieFailureReason(const std::string& path, const std::string& error) {
    const std::string prefix = "cannot write " + path + ": ";
    return error.starts_with(prefix) ? error.substr(prefix.size()) : error;
}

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
    SwsContext* scaler = nullptr;
    GifPalette palette;
    bool headerWritten = false;
    int frames = 0;

    ~Encoder() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (muxer != nullptr) {
            if (muxer->pb != nullptr) {
                avio_closep(&muxer->pb);
            }
            avformat_free_context(muxer);
        }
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
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return true;
            }
            if (got < 0) {
                error = failure("the encoder failed (" + AvError(got) + ")");
                return false;
            }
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
        codec->time_base = AVRational{1, settings.fps};
        codec->framerate = AVRational{settings.fps, 1};
        codec->gop_size = 2 * settings.fps;
        if (format == MovieFormat::Mp4) {
            // No frames reordered: every slide program and browser plays the stream as it is.
            codec->max_b_frames = 0;
            av_opt_set(codec->priv_data, "preset", "veryfast", 0);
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
        stream = avformat_new_stream(muxer, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
            error = failure("no memory for the movie's stream");
            return false;
        }
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        return true;
    }

    bool start(std::string& error) {
        // Failures reach the user as one message of ours; the libraries' own notes would only
        // clutter the terminal.
        av_log_set_level(AV_LOG_QUIET);
        std::string reason;
        if (!CreateTemporaryBeside(fs::path(path), temporary, reason)) {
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
        frame->format = codec->pix_fmt;
        frame->width = settings.width;
        frame->height = settings.height;
        if (av_frame_get_buffer(frame, 0) < 0) {
            error = failure("no memory for a frame");
            return false;
        }
        if (format != MovieFormat::Gif) {
            scaler = sws_getContext(settings.width, settings.height, AV_PIX_FMT_RGB32,
                                    settings.width, settings.height, codec->pix_fmt,
                                    SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
            if (scaler == nullptr) {
                error = failure("no colour conversion to " +
                                std::string(av_get_pix_fmt_name(codec->pix_fmt)));
                return false;
            }
        }
        AVDictionary* options = nullptr;
        if (format == MovieFormat::Mp4) {
            // The index at the front: a browser starts playing before the whole file has come.
            av_dict_set(&options, "movflags", "+faststart", 0);
        }
        const int header = avformat_write_header(muxer, &options);
        av_dict_free(&options);
        if (header < 0) {
            error = failure(AvError(header));
            return false;
        }
        headerWritten = true;
        return true;
    }

    bool add(const std::uint32_t* pixels, int bytesPerLine, std::string& error) {
        if (av_frame_make_writable(frame) < 0) {
            error = failure("no memory for a frame");
            return false;
        }
        if (format == MovieFormat::Gif) {
            if (frames == 0) {
                palette.build(pixels, settings.width, settings.height, bytesPerLine);
            }
            palette.map(pixels, settings.width, settings.height, bytesPerLine, frame->data[0],
                        frame->linesize[0]);
            std::memcpy(frame->data[1], palette.colours().data(), 256 * sizeof(std::uint32_t));
        } else {
            const auto* source = reinterpret_cast<const std::uint8_t*>(pixels);
            const std::uint8_t* planes[1] = {source};
            const int strides[1] = {bytesPerLine};
            sws_scale(scaler, planes, strides, 0, settings.height, frame->data, frame->linesize);
        }
        frame->pts = frames;
        if (const int sent = avcodec_send_frame(codec, frame); sent < 0) {
            error = failure("the encoder refused a frame (" + AvError(sent) + ")");
            return false;
        }
        ++frames;
        return drain(error);
    }

    bool end(std::string& error) {
        if (frames == 0) {
            error = failure("no frame was drawn");
            return false;
        }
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
        if (const int closed = avio_closep(&muxer->pb); closed < 0 || flushed < 0) {
            error = failure(AvError(closed < 0 ? closed : flushed));
            return false;
        }
        std::error_code renamed;
        fs::rename(temporary, path, renamed);
        if (renamed) {
            std::error_code ignored;
            error = failure(fs::is_directory(path, ignored) ? "a folder of that name is in the way"
                                                            : renamed.message());
            return false;
        }
        temporary.clear();
        return true;
    }
};

MovieFile::MovieFile() = default;
MovieFile::~MovieFile() = default;

bool MovieFile::open(const std::string& path, const MovieSettings& settings, std::string& error) {
    encoder_.reset();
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
    auto encoder = std::make_unique<Encoder>();
    encoder->path = path;
    encoder->settings = settings;
    encoder->format = *format;
    if (!encoder->start(error)) {
        return false;
    }
    encoder_ = std::move(encoder);
    return true;
}

bool MovieFile::addFrame(const std::uint32_t* pixels, int bytesPerLine, std::string& error) {
    if (!encoder_) {
        error = "no movie is open";
        return false;
    }
    return encoder_->add(pixels, bytesPerLine, error);
}

bool MovieFile::finish(std::string& error) {
    if (!encoder_) {
        error = "no movie is open";
        return false;
    }
    const bool done = encoder_->end(error);
    encoder_.reset();
    return done;
}

void MovieFile::abandon() {
    encoder_.reset();
}

bool MovieFile::isOpen() const {
    return encoder_ != nullptr;
}

int MovieFile::frames() const {
    return encoder_ ? encoder_->frames : 0;
}

const std::string& MovieFile::path() const {
    static const std::string none;
    return encoder_ ? encoder_->path : none;
}
