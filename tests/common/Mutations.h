#pragma once
/// Seeded damage to valid texts, for the readers that must survive whatever a
/// file or a user hands them: flipped and deleted bytes, cuts, repeats, and
/// insertions of what readers trip over (quotes, line breaks, separators,
/// numbers beyond every range, long runs, broken UTF-8). The same seed gives
/// the same texts on every system.

#include <cstdint>
#include <random>
#include <string>

namespace mut {

class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    /// The text with one to four damages.
    std::string Mutate(std::string text) {
        const uint32_t damages = 1 + Below(4);
        for (uint32_t i = 0; i < damages; ++i) {
            Damage(&text);
        }
        return text;
    }

private:
    /// A number in 0 .. n - 1 (0 for n 0), from the engine's raw output so
    /// that it does not depend on a library's distributions.
    uint32_t Below(size_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }
    size_t Position(const std::string& text) { return Below(text.size() + 1); }

    void Damage(std::string* text) {
        static const std::string kInsertions[] = {
            "\"",
            "\n",
            "\r\n",
            "\r",
            ",",
            "=",
            ";",
            " ",
            "\t",
            ":",
            "preset",
            "preset name = \"",
            "numparam = ",
            "-",
            "+",
            ".",
            "e",
            "e-",
            "99999999999999999999",
            "-2147483649",
            "4097",
            "1e39",
            "1e999999",
            "-1e-999999",
            "nan",
            "inf",
            std::string(300, '9'),
            "0." + std::string(200, '0') + "1",
            std::string(2000, 'x'),
            std::string(1500, ' '),
            "\xEF\xBB\xBF",
            "\xC3\xA9\xE6\x97\xA5",
            "\xC3",
            "\x80\x80",
            "\x1A",
            std::string(1, '\0'),
            "k",
            "s",
            "On",
        };
        switch (Below(6)) {
        case 0: // flip a byte to any value
            if (!text->empty()) {
                (*text)[Below(text->size())] = static_cast<char>(Below(256));
            }
            break;
        case 1: // cut the text short
            text->resize(Below(text->size() + 1));
            break;
        case 2: // delete a run
            if (!text->empty()) {
                const size_t at = Below(text->size());
                text->erase(at, 1 + Below(16));
            }
            break;
        case 3: { // repeat a run
            const size_t at = Below(text->size() + 1);
            const std::string run = text->substr(at, 1 + Below(200));
            text->insert(at, run);
            break;
        }
        default: // insert something readers trip over
            text->insert(Position(*text), kInsertions[Below(std::size(kInsertions))]);
            break;
        }
    }

    std::mt19937 rng_;
};

} // namespace mut
