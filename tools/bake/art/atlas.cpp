#include "atlas.h"

#include <algorithm>
#include <map>
#include <utility>

#include <fmt/core.h>
#include <stb/stb_rect_pack.h>

#include "engine/render/bitmap.h"
#include "files.h"

namespace Bake {

namespace {

using Engine::Bitmap;

constexpr int PageSide = 2048;
/// Pictures sit in cells of a grid this many pixels wide, one texel of the smallest mipmap, so none bleeds into
/// another.
constexpr int Grid = 8;
constexpr int Margin = Grid / 2;
/// A larger picture has a page of its own: a screen shows few so large, and on a page shared with others of their size,
/// such as the casinos' four screen frames, the rest of the page is held for nothing.
constexpr int MaxSharedArea = 640 * 640;

int CellSide(int pictureSide) {
    return (pictureSide + 2 * Margin + Grid - 1) / Grid * Grid;
}

bool NeedsOwnPage(const Picture& picture) {
    return picture.width * picture.height > MaxSharedArea ||
           CellSide(std::max(picture.width, picture.height)) > PageSide;
}

/// Takes the pictures that fit out of `waiting`.
Page FillPage(std::vector<const Picture*>& waiting) {
    std::vector<stbrp_rect> cells(waiting.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].w = CellSide(waiting[i]->width);
        cells[i].h = CellSide(waiting[i]->height);
    }
    stbrp_context packer;
    std::vector<stbrp_node> nodes(PageSide);
    stbrp_init_target(&packer, PageSide, PageSide, nodes.data(), PageSide);
    stbrp_pack_rects(&packer, cells.data(), static_cast<int>(cells.size()));

    Page page;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (const stbrp_rect& cell = cells[i]; cell.was_packed) {
            page.placements.push_back({std::exchange(waiting[i], nullptr), cell.x + Margin, cell.y + Margin});
            page.width = std::max(page.width, cell.x + cell.w);
            page.height = std::max(page.height, cell.y + cell.h);
        }
    }
    std::erase(waiting, nullptr);
    return page;
}

/// The picture's edge pixels are repeated to the edge of its cell, so that filtering there finds no gap.
void DrawCell(Bitmap& page, const Placement& placement) {
    const Bitmap picture = Bitmap::Load(placement.picture->raster);
    for (int y = -Margin; y < CellSide(picture.height) - Margin; ++y) {
        for (int x = -Margin; x < CellSide(picture.width) - Margin; ++x) {
            page.At(placement.x + x, placement.y + y) =
                picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
        }
    }
}

/// Colour times alpha, rounded as the engine does before it uploads a texture.
Bitmap Premultiplied(Bitmap bitmap) {
    for (Engine::Pixel& pixel : bitmap.pixels) {
        const auto scaled = [&](int channel) { return static_cast<uint8_t>((channel * pixel.a + 127) / 255); };
        pixel = {scaled(pixel.r), scaled(pixel.g), scaled(pixel.b), pixel.a};
    }
    return bitmap;
}

/// Undone exactly by `Premultiplied`, since for each alpha a straight channel steps at least as finely.
Bitmap Straight(Bitmap bitmap) {
    for (Engine::Pixel& pixel : bitmap.pixels) {
        const auto divided = [&](int channel) {
            return static_cast<uint8_t>(pixel.a == 0 ? 0 : std::min((channel * 255 + pixel.a / 2) / pixel.a, 255));
        };
        pixel = {divided(pixel.r), divided(pixel.g), divided(pixel.b), pixel.a};
    }
    return bitmap;
}

} // namespace

void WriteHalf(const fs::path& full, const fs::path& path) {
    Straight(Premultiplied(Bitmap::Load(full)).Halved()).SavePng(path);
}

std::string Page::HalfFileName() const {
    const std::string name = FileName();
    return name.substr(0, name.rfind('.')) + "_half.png";
}

std::string Page::FileName() const {
    std::string recipe;
    for (const auto& [picture, x, y] : placements) {
        recipe += fmt::format("{} {} {}\n", picture->raster.stem().string(), x, y);
    }
    return "page_" + Hash(recipe) + ".png";
}

void Page::Write(const fs::path& path) const {
    if (const Picture& first = *placements.front().picture; NeedsOwnPage(first)) {
        fs::copy_file(first.raster, path);
        return;
    }
    Bitmap page(width, height);
    for (const Placement& placement : placements) {
        DrawCell(page, placement);
    }
    page.SavePng(path);
}

std::vector<Page> Pack(const std::vector<Picture>& pictures) {
    std::vector<Page> pages;
    std::map<std::string, std::vector<const Picture*>> topics;
    for (const Picture& picture : pictures) {
        if (NeedsOwnPage(picture)) {
            pages.push_back({picture.width, picture.height, {{&picture}}});
        } else {
            topics[picture.topic].push_back(&picture);
        }
    }
    for (auto& [topic, waiting] : topics) {
        while (!waiting.empty()) {
            pages.push_back(FillPage(waiting));
        }
    }
    return pages;
}

} // namespace Bake
