/*
 * Builds the whole demo site in memory as a map from path to content type and body. For each album
 * it draws kPicturesPerAlbum bitmaps and writes an album page of thumbnails linking to them. It
 * also writes an index page that lists the albums and shows each one's first picture. PicturePath
 * is used both for the map keys and inside Thumbnail, so every thumbnail link names a stored file.
 */
#include "apps/demo-site/demo_site.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace apps {

namespace {

struct AlbumC {
    const char* name;  // also the file names' stem
    const char* title;
    const char* words;         // a line about it
    uint8_t red, green, blue;  // its colour
};

// The album name is the stem of both the album page "/name.htm" and its pictures
// "/pictures/name-N.bmp".
constexpr AlbumC kAlbums[] = {
    {"shells", "Shells", "Spirals and ridges in sand colours.", 214, 170, 120},
    {"leaves", "Leaves", "Veins and edges of autumn leaves.", 90, 160, 70},
    {"stones", "Stones", "Rings and grain of river stones.", 120, 130, 150},
};
// Pictures are numbered 1 to 4. The numbers feed straight into DrawPicture's centre, ring spacing
// and grain seed.
constexpr int kPicturesPerAlbum = 4;
// Large enough for the default picture limits of a download (150 x 300 pixels, 10 KB).
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// Writes the low `bytes` bytes of `value`, least significant first, as the BMP header fields
// require.
void PutLe(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A 24-bit bitmap of rings around a point that moves with `number`, in the album's colour, with
// a fine grain so that no two pictures are alike.
std::string DrawPicture(const AlbumC& album, int number) {
    // Each BMP row is padded to a multiple of 4 bytes. Here 240 * 3 = 720 needs no padding, so
    // pixelBytes = 720 * 320 = 230400 and the file is 230454 bytes.
    const uint32_t rowBytes = (kWidth * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * kHeight;
    std::string bmp;
    bmp.reserve(54 + pixelBytes);
    // The 14-byte file header: signature, file size, two zero reserved 16-bit fields written as
    // one 4-byte zero, and pixel data offset 54.
    bmp += "BM";
    PutLe(&bmp, 54 + pixelBytes, 4);
    PutLe(&bmp, 0, 4);
    PutLe(&bmp, 54, 4);
    // The 40-byte info header: width, and a positive height, which means rows are stored bottom
    // up. Then 1 plane, 24 bits per pixel, no compression, the image size, 2835 pixels per metre
    // both ways, and no palette.
    PutLe(&bmp, 40, 4);
    PutLe(&bmp, kWidth, 4);
    PutLe(&bmp, kHeight, 4);
    PutLe(&bmp, 1, 2);
    PutLe(&bmp, 24, 2);
    PutLe(&bmp, 0, 4);
    PutLe(&bmp, pixelBytes, 4);
    PutLe(&bmp, 2835, 4);
    PutLe(&bmp, 2835, 4);
    PutLe(&bmp, 0, 4);
    PutLe(&bmp, 0, 4);
    // The ring centre moves with the number. Picture 1 is at (96, 208), and picture 4 is at (240,
    // 64), on the right edge.
    const double centreX = kWidth * (0.2 + 0.2 * number);
    const double centreY = kHeight * (0.8 - 0.15 * number);
    // Seeds a xorshift generator from the picture number and the album's red value, so each
    // picture gets its own grain.
    uint32_t grain = 2463534242u + static_cast<uint32_t>(number) * 977u + album.red;
    for (int y = 0; y < kHeight; ++y) {  // bottom row first
        for (int x = 0; x < kWidth; ++x) {
            const double distance = std::hypot(x - centreX, y - centreY);
            // Shade runs from 0.1 to 1.0, with ring spacing 2π(6 + number) pixels, so later
            // pictures have wider rings.
            const double shade = 0.55 + 0.45 * std::sin(distance / (6.0 + number));
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            // The noise lies in -12..11.
            const int noise = static_cast<int>(grain % 24) - 12;
            // BMP pixels are stored blue, green, red.
            for (const uint8_t channel : {album.blue, album.green, album.red}) {
                const int value = static_cast<int>(channel * shade) + noise;
                bmp.push_back(static_cast<char>(value < 0 ? 0 : value > 255 ? 255 : value));
            }
        }
        // Row padding, zero bytes at this width.
        bmp.append(rowBytes - kWidth * 3, '\0');
    }
    return bmp;
}

std::string PicturePath(const AlbumC& album, int number) {
    return "/pictures/" + std::string(album.name) + "-" + std::to_string(number) + ".bmp";
}

// The title fills both the <title> and the <h1>.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body>\n<h1>" + title + "</h1>\n" + body + "</body></html>\n";
}

// A picture shown small, linked to itself.
std::string Thumbnail(const AlbumC& album, int number) {
    // The same path serves as link and image source. The 60x80 size is a quarter of the 240x320
    // picture.
    const std::string path = PicturePath(album, number);
    return "<a href=\"" + path + "\"><img src=\"" + path + "\" width=\"60\" height=\"80\" alt=\"" +
           album.title + " " + std::to_string(number) + "\"></a>\n";
}

}  // namespace

std::map<std::string, DemoFileC> MakeDemoSite() {
    std::map<std::string, DemoFileC> site;
    std::string index = "<p>Three albums of pictures drawn for this site.</p>\n<ul>\n";
    std::string firsts;
    for (const AlbumC& album : kAlbums) {
        index += std::string("<li><a href=\"/") + album.name + ".htm\">" + album.title +
                 "</a>: " + album.words + "</li>\n";
        // Picture 1 of each album is gathered for the index page.
        firsts += Thumbnail(album, 1);
        std::string albumBody = std::string("<p>") + album.words + "</p>\n<p>\n";
        for (int number = 1; number <= kPicturesPerAlbum; ++number) {
            albumBody += Thumbnail(album, number);
            // Each picture is stored under exactly the path its thumbnail links to.
            site[PicturePath(album, number)] = {"image/bmp", DrawPicture(album, number)};
        }
        albumBody += "</p>\n<p><a href=\"/\">All albums</a></p>\n";
        site[std::string("/") + album.name + ".htm"] = {"text/html", Page(album.title, albumBody)};
    }
    index += "</ul>\n<p>The first of each album:</p>\n<p>\n" + firsts + "</p>\n";
    site["/"] = {"text/html", Page("Fetchmere demo site", index)};
    // "/index.htm" gets a copy of the "/" entry, so both serve the same page.
    site["/index.htm"] = site["/"];
    return site;
}

}  // namespace apps
