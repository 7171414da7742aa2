#include "kiromap/depth/subject.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstddef>

namespace kiromap {

namespace {

// GrabCut's rounds: past these its mask hardly moves.
constexpr int rounds = 5;
// The ring of the border given as sure ground, in hundredths of the
// shorter side, at least a pixel.
constexpr int ring_percent = 2;
// What GrabCut keeps is a subject only where it is a part of the picture
// (in hundredths), neither a speck nor nearly all of it (a painting in its
// frame, a texture), and where its mean colour is this far from its
// ground's (red, green and blue apart, as a distance): a wallpaper's
// lighter teal on its teal is no subject.
constexpr long long least_subject_percent = 1;
constexpr long long most_subject_percent = 85;
constexpr long long least_contrast = 32;

}  // namespace

bool finds_subjects()
{
    return true;
}

Grid find_subject(const ColourGrid &picture)
{
    const int w = picture.red.width;
    const int h = picture.red.height;
    Grid subject;
    if (w < 8 || h < 8)
        return subject;
    cv::Mat image(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y) {
        auto *row = image.ptr<unsigned char>(y);
        for (int x = 0; x < w; ++x, row += 3) {
            row[0] = picture.blue.at(x, y);
            row[1] = picture.green.at(x, y);
            row[2] = picture.red.at(x, y);
        }
    }
    const int ring = std::max(1, std::min(w, h) * ring_percent / 100);
    cv::Mat mask(h, w, CV_8UC1, cv::Scalar(cv::GC_PR_FGD));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < ring || y < ring || x >= w - ring || y >= h - ring)
                mask.at<unsigned char>(y, x) = cv::GC_BGD;
    // The models start from a k-means of OpenCV's own generator: seeded
    // the same for every picture, so that a picture's map does not depend
    // on what came before it.
    cv::theRNG().state = 0x12345678;
    cv::Mat ground_model;
    cv::Mat subject_model;
    try {
        cv::grabCut(image, mask, cv::Rect(), ground_model, subject_model, rounds, cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception &) {
        return subject;  // no subject told: the brightness rule maps it
    }
    subject = Grid(w, h, 0);
    long long found = 0;
    // The mean colour of the subject, then of its ground.
    long long sums[2][3] = {};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int m = mask.at<unsigned char>(y, x);
            const bool in = m == cv::GC_FGD || m == cv::GC_PR_FGD;
            subject.at(x, y) = in ? 255 : 0;
            found += in;
            sums[in ? 0 : 1][0] += picture.red.at(x, y);
            sums[in ? 0 : 1][1] += picture.green.at(x, y);
            sums[in ? 0 : 1][2] += picture.blue.at(x, y);
        }
    }
    const long long pixels = static_cast<long long>(w) * h;
    if (found * 100 < pixels * least_subject_percent || found * 100 > pixels * most_subject_percent)
        return Grid();
    long long contrast = 0;
    for (int c = 0; c < 3; ++c) {
        const long long apart = sums[0][c] / found - sums[1][c] / (pixels - found);
        contrast += apart * apart;
    }
    return contrast >= least_contrast * least_contrast ? subject : Grid();
}

}  // namespace kiromap
