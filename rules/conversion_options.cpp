// The one options record and the run's counter.
#include "rules/conversion_options.h"

ConversionOptions conversionOptions;
int processedCount = 0;
