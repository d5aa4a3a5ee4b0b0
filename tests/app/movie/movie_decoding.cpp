/*
 * Decodes a movie file with the FFmpeg libraries so that its contents can be compared with
 * expected pictures. DecodeMovie opens the file, picks the best video stream, notes its properties
 * and then feeds its packets to the decoder, counting the frames and keeping the chosen ones as
 * RGB. A step that fails while opening returns early with a text in error; read is set only after
 * the whole stream has been decoded. MeanChannelDifference measures how far two such pictures are
 * apart.
 */
#include "app/movie/movie_decoding.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Owns the FFmpeg objects, so that each early return releases whatever exists by then. The
// pointers start as null, which the release functions accept.
struct Reader {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    ~Reader() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

std::vector<unsigned char> Rgb(Reader& r, const AVFrame& frame) {
    // The cached context is reused while size and format stay the same and replaced when they
    // change, so the returned pointer must be stored again.
    r.scaler = sws_getCachedContext(
        r.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
        frame.height, AV_PIX_FMT_RGB24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
        nullptr, nullptr, nullptr);
    // Three bytes per pixel with no padding between rows: a 4 by 2 frame gives 24 bytes.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    std::uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {frame.width * 3};
    sws_scale(r.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    return rgb;
}

}  // namespace

// Frames are numbered from 0 in the order the decoder returns them, and -1 in keep stands for the
// last one. The kept pictures follow the movie's order, not that of keep; a repeated number is
// kept once, and one past the end adds nothing.
DecodedMovie DecodeMovie(const std::string& path, const std::vector<int>& keep) {
    DecodedMovie movie;
    Reader r;
    if (avformat_open_input(&r.format, path.c_str(), nullptr, nullptr) < 0) {
        movie.error = "cannot open " + path;
        return movie;
    }
    if (avformat_find_stream_info(r.format, nullptr) < 0) {
        movie.error = "no stream information";
        return movie;
    }
    const int index = av_find_best_stream(r.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        movie.error = "no video stream";
        return movie;
    }
    const AVStream* stream = r.format->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    r.codec = avcodec_alloc_context3(decoder);
    // The stream's parameters must be in the context before the decoder is opened, since it may
    // need them to start.
    avcodec_parameters_to_context(r.codec, stream->codecpar);
    if (decoder == nullptr || avcodec_open2(r.codec, decoder, nullptr) < 0) {
        movie.error = "no decoder";
        return movie;
    }
    movie.codec = avcodec_get_name(stream->codecpar->codec_id);
    const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
    movie.pixelFormat = pixels != nullptr ? pixels : "";
    movie.width = stream->codecpar->width;
    movie.height = stream->codecpar->height;
    // A stream's duration counts in its own time base: 25600 units of 1/12800 s are 2 s. When the
    // stream gives none, the container's duration is used, in units of 1/AV_TIME_BASE s.
    movie.durationSeconds = stream->duration != AV_NOPTS_VALUE
                                ? static_cast<double>(stream->duration) * av_q2d(stream->time_base)
                                : static_cast<double>(r.format->duration) / AV_TIME_BASE;
    r.frame = av_frame_alloc();
    r.packet = av_packet_alloc();
    std::vector<unsigned char> last;
    const bool keepLast = std::find(keep.begin(), keep.end(), -1) != keep.end();
    const auto receive = [&] {
        // A packet may yield no frame or several, so frames are taken until the decoder has no
        // more to give.
        while (avcodec_receive_frame(r.codec, r.frame) == 0) {
            const bool wanted = std::find(keep.begin(), keep.end(), movie.frames) != keep.end();
            if (wanted || keepLast) {
                std::vector<unsigned char> rgb = Rgb(r, *r.frame);
                if (wanted) {
                    // A copy is stored here because the same picture may be moved into last just
                    // below.
                    movie.kept.push_back(rgb);
                }
                if (keepLast) {
                    // Which frame is the last is known only at the end, so each one overwrites the
                    // one before.
                    last = std::move(rgb);
                }
            }
            ++movie.frames;
            av_frame_unref(r.frame);
        }
    };
    while (av_read_frame(r.format, r.packet) >= 0) {
        if (r.packet->stream_index == index) {
            avcodec_send_packet(r.codec, r.packet);
            receive();
        }
        // Packets of other streams are released too, not only those that were decoded.
        av_packet_unref(r.packet);
    }
    // A null packet tells the decoder that the input has ended, and it hands out the frames it
    // still holds back. Without this the count could be short and the last picture wrong.
    avcodec_send_packet(r.codec, nullptr);
    receive();
    if (keepLast) {
        // The last frame comes after the numbered ones: keep = {0, -1} gives the first frame and
        // then the last. If nothing was decoded, an empty picture is added.
        movie.kept.push_back(std::move(last));
    }
    movie.read = true;
    return movie;
}

double MeanChannelDifference(const std::vector<unsigned char>& a,
                             const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) {
        // Pictures of different size, or empty ones, get a huge difference, so that a check
        // against an upper limit fails.
        return 1e9;
    }
    double sums[3] = {0, 0, 0};
    for (std::size_t k = 0; k < a.size(); ++k) {
        sums[k % 3] += std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k]));
    }
    const double pixels = static_cast<double>(a.size() / 3);
    // The worst channel counts, not the average of the three: a single pixel that differs by 30 in
    // blue alone gives 30, not 10.
    return std::max({sums[0], sums[1], sums[2]}) / pixels;
}
