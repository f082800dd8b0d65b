// rules/: the options record and the text, number and naming rules.
#include "rules/conversion_options.h"

ConversionOptions conversionOptions;
int processedCount = 0;
