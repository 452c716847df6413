// One of libstemmer's stemmers, owned: the word forms of Windows-1251 texts
// and those of UTF-8 texts in their language both stem through it.
#pragma once

#include <libstemmer.h>

#include <stdexcept>
#include <string>

namespace lumeria {

// The stemmer of `algorithm` (libstemmer's name for it, an ISO 639 code
// where there is one) for UTF-8 words; throws std::runtime_error when
// libstemmer has none of that name.
struct TSnowballStemmer {
    sb_stemmer* stemmer = nullptr;
    explicit TSnowballStemmer(const std::string& algorithm)
        : stemmer(sb_stemmer_new(algorithm.c_str(), "UTF_8")) {
        if (stemmer == nullptr)
            throw std::runtime_error("The stemmer \"" + algorithm + "\" is not available");
    }
    ~TSnowballStemmer() { sb_stemmer_delete(stemmer); }
    TSnowballStemmer(const TSnowballStemmer&) = delete;
    TSnowballStemmer& operator=(const TSnowballStemmer&) = delete;
};

} // namespace lumeria
