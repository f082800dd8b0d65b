#include "rules/conversion_options.h"

ConversionOptions conversionOptions;
int processedCount = 0;
