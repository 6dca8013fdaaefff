// Display lists: compiled once per context into a list of calls and one
// vertex buffer of the list's geometry; a replay runs the calls in order,
// each draw a range of that buffer, so a list never uploads again.

#include <algorithm>

#include "web/gl11/gl11_context.h"

using dv::Context;
using dv::current;
using dv::current_flushed;

namespace {

void release(dv::DisplayList& list) {
    if (list.buffer != 0) {
        glDeleteBuffers(1, &list.buffer);
        glDeleteBuffers(1, &list.index_buffer);
        glDeleteVertexArrays(1, &list.vertex_array);
        list.buffer = list.index_buffer = list.vertex_array = 0;
    }
}

}  // namespace

namespace dv {

// A draw that follows the list's last one with nothing but current normals,
// colours or texture coordinates set between them, and sets the same ones,
// extends it: its vertices follow in the list's buffer and carry those
// values, and what the merged draw leaves current is this one's, so the
// calls between are dropped too. The faces of a piece, each with its own
// normal, then replay as one draw, as Mesa's own lists draw them.
void record_list_draw(Recording& r, const ListDraw& draw) {
    DisplayList& list = *r.list;
    if (r.attributes_since_draw && !list.draws.empty()) {
        ListDraw& last = list.draws.back();
        if (last.primitive == draw.primitive && joins(draw.primitive) &&
            last.first + last.count == draw.first && last.sets_normal == draw.sets_normal &&
            last.sets_color == draw.sets_color && last.sets_texcoord == draw.sets_texcoord) {
            ListDraw joined = draw;
            joined.first = last.first;
            joined.count = last.count + draw.count;
            joined.pieces_first = last.pieces_first;
            joined.pieces_count = last.pieces_count + draw.pieces_count;
            joined.splits = last.splits || draw.splits;
            joined.boxed = last.boxed && draw.boxed;
            for (int k = 0; k < 3; ++k) {
                joined.low[k] = std::min(last.low[k], draw.low[k]);
                joined.high[k] = std::max(last.high[k], draw.high[k]);
            }
            last = joined;
            list.calls.resize(r.calls_after_draw);
            return;
        }
    }
    const std::size_t index = list.draws.size();
    list.draws.push_back(draw);
    const DisplayList* owner = &list;
    list.calls.push_back(
        [owner, index]() { draw_list_range(current(), *owner, owner->draws[index]); });
    r.attributes_since_draw = true;
    r.calls_after_draw = list.calls.size();
}

}  // namespace dv

extern "C" {

GLuint dvglGenLists(GLsizei range) {
    Context& c = current();
    if (range <= 0) {
        if (range < 0) {
            c.set_error(GL_INVALID_VALUE);
        }
        return 0;
    }
    // The first run of `range` free names; each becomes an empty list.
    GLuint base = 1;
    for (GLuint n = base; n < base + static_cast<GLuint>(range); ++n) {
        if (c.lists.count(n) != 0) {
            base = n + 1;
        }
    }
    for (GLuint n = base; n < base + static_cast<GLuint>(range); ++n) {
        c.lists[n] = std::make_unique<dv::DisplayList>();
    }
    return base;
}

GLboolean dvglIsList(GLuint list) {
    Context& c = current();
    return c.lists.count(list) != 0 ? GL_TRUE : GL_FALSE;
}

void dvglNewList(GLuint list, GLenum mode) {
    Context& c = current_flushed();
    if (list == 0 || (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE)) {
        c.set_error(list == 0 ? GL_INVALID_VALUE : GL_INVALID_ENUM);
        return;
    }
    if (c.recording || c.inside_begin) {
        c.set_error(GL_INVALID_OPERATION);
        return;
    }
    c.recording = std::make_unique<dv::Recording>();
    c.recording->name = list;
    c.recording->mode = mode;
    c.recording->list = std::make_unique<dv::DisplayList>();
}

void dvglEndList(void) {
    Context& c = current_flushed();
    if (!c.recording || c.inside_begin) {
        c.set_error(GL_INVALID_OPERATION);
        return;
    }
    std::unique_ptr<dv::Recording> done = std::move(c.recording);
    dv::upload_list(c, *done->list);
    auto& slot = c.lists[done->name];
    if (slot) {
        release(*slot);
    }
    slot = std::move(done->list);
}

void dvglCallList(GLuint list) {
    Context& c = current_flushed();
    if (dv::compiling(c) && dv::record(c, [list]() { dvglCallList(list); })) {
        return;
    }
    const auto found = c.lists.find(list);
    if (found == c.lists.end() || c.list_depth >= dv::MAX_LIST_NESTING) {
        return;
    }
    dv::DisplayList& l = *found->second;
    ++c.list_depth;
    for (const auto& call : l.calls) {
        call();
    }
    --c.list_depth;
}

void dvglDeleteLists(GLuint list, GLsizei range) {
    Context& c = current();
    if (range < 0) {
        c.set_error(GL_INVALID_VALUE);
        return;
    }
    for (GLuint n = list; n < list + static_cast<GLuint>(range); ++n) {
        const auto found = c.lists.find(n);
        if (found != c.lists.end()) {
            release(*found->second);
            c.lists.erase(found);
        }
    }
}

}  // extern "C"
