// Help topics by help id, ascending, ended by id 0.
#include "data/model_tables.h"

const HelpTopicRow kHelpTopicRows[] = {
    {0, nullptr},
};
