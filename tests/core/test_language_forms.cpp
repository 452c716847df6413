#include "core/language_forms.h"

#include <gtest/gtest.h>

TEST(LanguageForms, Placeholder) {}
