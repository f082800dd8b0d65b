// Converts every file named on the command line to JPEG and to GIF with the
// real conversion core, in one process, so that valgrind sees every decode
// path. Prints one line per conversion; the exit code is 0 unless the process
// crashes (valgrind's own exit code reports memory errors). Built for Windows
// too, where its output is compared byte for byte with the Linux build's.
#include <FreeImage.h>

#include <cstdio>
#include <string>

#include "rules/conversion_options.h"
#include "convert/convert_image.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER IMAGE...\n", argv[0]);
        return 2;
    }
    FreeImage_Initialise(FALSE);
    std::string outputFolder = argv[1];
    // Unix paths on Linux, Windows paths on Windows.
    const char* separator = outputFolder.find('\\') != std::string::npos ? "\\" : "/";
    conversionOptions.keepAspectRatio = 1;
    conversionOptions.qualityLevel = 3;
    for (int i = 2; i < argc; ++i) {
        std::string source = argv[i];
        std::string name = source.substr(source.find_last_of("/\\") + 1);
        for (int format : {Jpeg, Gif}) {
            conversionOptions.outputFormat = format;
            bool converted = convertImage(1, 64, source, outputFolder + separator + name);
            std::printf("%s %s: %s\n", format == Jpeg ? "jpeg" : "gif ", name.c_str(),
                        converted ? "converted" : "not converted");
        }
    }
    FreeImage_DeInitialise();
    return 0;
}
