// The JPEG road's coding processes, one file each, for bench/run
// --worst-jpegs: each shows one of jpeg_cost.h's entropy rates nearly
// alone. Written by libjpeg (real entropy-coded data: noise at quality
// 100, blocks all alike written from their coefficients, restart markers)
// or byte by byte (scans with no data, which libjpeg decodes all the same).
//   make_coding_jpegs FOLDER
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h wants the C library's FILE and size_t declared first.
#include <jpeglib.h>

#include "images/crafted_jpegs.h"

namespace {

enum class Content { Flat, Noise };

struct Encoding {
    unsigned width, height, components, restartInterval;
    bool arithmetic, progressive;
};

// libjpeg's compressor writing to a file, set up for an encoding; closed
// and destroyed with it.
class Compressor {
public:
    Compressor(const std::string& path, const Encoding& e) : out_(std::fopen(path.c_str(), "wb")) {
        cinfo.err = jpeg_std_error(&error_);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, out_);
        cinfo.image_width = e.width;
        cinfo.image_height = e.height;
        cinfo.input_components = static_cast<int>(e.components);
        cinfo.in_color_space = e.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 100, TRUE);
        if (e.components == 3) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
        cinfo.restart_interval = e.restartInterval;
        cinfo.arith_code = e.arithmetic;
        cinfo.optimize_coding = !e.arithmetic;
        if (e.progressive) jpeg_simple_progression(&cinfo);
    }
    ~Compressor() {
        jpeg_finish_compress(&cinfo);
        std::fclose(out_);
        jpeg_destroy_compress(&cinfo);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    jpeg_compress_struct cinfo;

private:
    jpeg_error_mgr error_;
    FILE* out_;
};

void encodePixels(const std::string& path, const Encoding& e, Content content) {
    Compressor compressor(path, e);
    jpeg_compress_struct& cinfo = compressor.cinfo;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(e.width * e.components);
    unsigned seed = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        for (unsigned char& sample : row) {
            seed = seed * 1103515245u + 12345u;
            sample = content == Content::Noise ? static_cast<unsigned char>(seed >> 16) : 128;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
}

// A grey frame whose every block holds the DC 0 and all 63 AC coefficients
// `value`, written from its coefficients at quantisation 1: each
// coefficient's sign costs a bit, the rest is decisions the coder learns.
void encodeAlikeBlocks(const std::string& path, const Encoding& e, short value) {
    Compressor compressor(path, e);
    jpeg_compress_struct& cinfo = compressor.cinfo;
    for (int i = 0; i < DCTSIZE2; ++i) cinfo.quant_tbl_ptrs[0]->quantval[i] = 1;
    JDIMENSION across = (e.width + 7) / 8, down = (e.height + 7) / 8;
    jvirt_barray_ptr blocks[1] = {
        (*cinfo.mem->request_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, FALSE, across, down, 1)};
    (*cinfo.mem->realize_virt_arrays)(reinterpret_cast<j_common_ptr>(&cinfo));
    for (JDIMENSION y = 0; y < down; ++y) {
        JBLOCKARRAY row = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), blocks[0], y, 1, TRUE);
        for (JDIMENSION x = 0; x < across; ++x)
            for (int k = 0; k < DCTSIZE2; ++k) row[0][x][k] = k == 0 ? 0 : value;
    }
    jpeg_write_coefficients(&cinfo, blocks);
}

void writeBytes(const std::string& path, const JpegBytes& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_coding_jpegs FOLDER\n");
        return 2;
    }
    std::string folder = std::string(argv[1]) + "/";
    encodePixels(folder + "huffman-sequential-noise-grey-4096.jpg", {4096, 4096, 1, 0, false, false}, Content::Noise);
    encodePixels(folder + "huffman-sequential-restarts-444-16384.jpg", {16384, 16384, 3, 1, false, false},
                 Content::Flat);
    writeBytes(folder + "huffman-progressive-400-refinements-16384.jpg", emptyScans(0xC2, 16384, 16384, 400));
    writeBytes(folder + "huffman-progressive-200-refinements-restarts-16384.jpg",
               emptyScans(0xC2, 16384, 16384, 200, 1));
    encodePixels(folder + "huffman-progressive-noise-grey-4096.jpg", {4096, 4096, 1, 0, false, true}, Content::Noise);
    encodePixels(folder + "arithmetic-sequential-noise-grey-4096.jpg", {4096, 4096, 1, 0, true, false},
                 Content::Noise);
    encodeAlikeBlocks(folder + "arithmetic-sequential-alike-grey-4096.jpg", {4096, 4096, 1, 0, true, false}, 1);
    encodePixels(folder + "arithmetic-sequential-restarts-444-4096.jpg", {4096, 4096, 3, 1, true, false},
                 Content::Flat);
    encodePixels(folder + "arithmetic-progressive-noise-grey-4096.jpg", {4096, 4096, 1, 0, true, true},
                 Content::Noise);
    writeBytes(folder + "arithmetic-progressive-120-refinements-16384.jpg", emptyScans(0xCA, 16384, 16384, 120));
    writeBytes(folder + "arithmetic-progressive-60-refinements-restarts-16384.jpg",
               emptyScans(0xCA, 16384, 16384, 60, 1));
    writeBytes(folder + "arithmetic-progressive-400-refinements-16384.jpg", emptyScans(0xCA, 16384, 16384, 400));
    return 0;
}
