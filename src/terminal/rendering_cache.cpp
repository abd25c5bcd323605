/*
 * Fills and empties the tables that the header's inline lookups read. Keep stores single glyphs,
 * LearnQuad joins four stored ones into a run, and Forget replaces both tables, so references from
 * GlyphOf or QuadOf do not outlive it.
 */
#include "terminal/rendering_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace terminal {

void RenderingCache::Free::operator()(void* table) const { std::free(table); }

void RenderingCache::Forget() {
  // Zeroed, and so glyphs not seen yet and slots not used yet.
  glyphs_.reset(static_cast<Glyph*>(std::calloc(size_t{1} << 16, sizeof(Glyph))));
  quads_.reset(static_cast<Quad*>(std::calloc(size_t{1} << kQuadSlotBits, sizeof(Quad))));
  if (glyphs_ == nullptr || quads_ == nullptr) throw std::bad_alloc();
  widest_ = 1;
}

bool RenderingCache::LearnQuad(const unsigned char* input, uint64_t key, Quad& quad) {
  const Glyph* glyphs[4];
  size_t size = 0;
  for (size_t k = 0; k < 4; ++k) {
    const unsigned char lead = input[2 * k];
    if (!kLeadByte[lead]) return false;
    glyphs[k] = &GlyphOf(lead, input[2 * k + 1]);
    if (glyphs[k]->size == 0) return false;
    size += glyphs[k]->size;
  }
  // Four glyphs of 5 bytes make 20 and fit; four of 6 make 24 and do not. The slot is unwritten
  // until here, so a refusal leaves its former run usable.
  if (size > Quad::kCapacity) return false;
  quad.size = 0;
  for (const Glyph* glyph : glyphs) {
    std::memcpy(quad.bytes + quad.size, glyph->bytes, glyph->size);
    quad.size = static_cast<uint8_t>(quad.size + glyph->size);
  }
  quad.fill = glyphs[3]->fill;
  // Lead bytes are 0x81 or more, so the key of such a run is never the 0 of an unused slot.
  quad.key = key;
  return true;
}

void RenderingCache::Keep(std::string_view character, std::string_view rendering, size_t fill) {
  // An empty rendering is not kept, as size 0 means a glyph not seen.
  if (rendering.empty() || rendering.size() > Glyph::kCapacity) return;
  Glyph& glyph = GlyphOf(static_cast<unsigned char>(character[0]),
                         static_cast<unsigned char>(character.back()));
  std::memcpy(glyph.bytes, rendering.data(), rendering.size());
  glyph.size = static_cast<uint8_t>(rendering.size());
  glyph.fill = static_cast<uint8_t>(fill);
  widest_ = std::max(widest_, rendering.size());
}

}  // namespace terminal
