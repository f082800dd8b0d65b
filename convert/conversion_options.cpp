/*
 * Defines the options convertImage reads and the count each written image raises.
 */
#include "convert/conversion_options.h"

ConversionOptions conversionOptions;
int processedCount = 0;
