#include "support/ScanBombJpeg.h"

#include <cstdint>

namespace {

// The entropy-coded bytes of one scan, with a 0 stuffed after every 0xFF and the last byte padded
// with one bits.
class BitWriter {
public:
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = std::uint8_t(static_cast<std::uint32_t>(byte_) << 1 | ((bits >> i) & 1u));
            if (++filled_ == 8) {
                Flush();
            }
        }
    }
    std::string Finish() {
        while (filled_ != 0) {
            Put(1, 1);
        }
        return std::move(bytes_);
    }

private:
    void Flush() {
        bytes_ += char(byte_);
        if (byte_ == 0xFF) {
            bytes_ += '\0';
        }
        byte_ = 0;
        filled_ = 0;
    }

    std::string bytes_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

void Put16(std::string& out, int value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}

void Marker(std::string& out, int code, const std::string& body) {
    out += '\xFF';
    out += char(code);
    Put16(out, int(body.size()) + 2);
    out += body;
}

std::string ScanHeader(int spectralStart, int spectralEnd, int high, int low) {
    std::string body;
    body += '\1'; // one component
    body += '\1'; // component 1, DC and AC table 0
    body += '\0';
    body += char(spectralStart);
    body += char(spectralEnd);
    body += char(high << 4 | low);
    return body;
}

// The AC table codes EOBn (n = 0..14, an end-of-band run of 2^n + n further bits blocks) as the
// four-bit code n.
std::string EndOfBandRuns(long blocks) {
    constexpr long kLongestRun = 32767; // EOB14 with all 14 further bits set
    BitWriter bits;
    for (; blocks > 0;) {
        const long run = blocks < kLongestRun ? blocks : kLongestRun;
        int n = 0;
        while ((2L << n) <= run) {
            ++n;
        }
        bits.Put(std::uint32_t(n), 4);
        bits.Put(std::uint32_t(run - (1L << n)), n);
        blocks -= run;
    }
    return bits.Finish();
}

} // namespace

std::string ScanBombJpeg(int width, int height, int refinements) {
    const long blocks = long((width + 7) / 8) * long((height + 7) / 8);
    std::string out = "\xFF\xD8";
    Marker(out, 0xDB, std::string(1, '\0') + std::string(64, '\1')); // quantisation table 0
    std::string frame(1, '\x08');
    Put16(frame, height);
    Put16(frame, width);
    frame += "\x01\x01\x11";
    frame += '\0';
    Marker(out, 0xC2, frame); // progressive, Huffman-coded
    // DC table 0: the single code 0 (one bit) for a difference of category 0.
    std::string dc(1, '\0');
    dc += '\1';
    dc += std::string(15, '\0');
    dc += '\0';
    Marker(out, 0xC4, dc);
    // AC table 0: EOB0 .. EOB14, all four bits long.
    std::string ac(1, '\x10');
    ac += std::string(3, '\0');
    ac += '\x0F';
    ac += std::string(12, '\0');
    for (int n = 0; n <= 14; ++n) {
        ac += char(n << 4);
    }
    Marker(out, 0xC4, ac);

    Marker(out, 0xDA, ScanHeader(0, 0, 0, 0));
    BitWriter dcBits;
    for (long i = 0; i < blocks; ++i) {
        dcBits.Put(0, 1);
    }
    out += dcBits.Finish();
    const std::string runs = EndOfBandRuns(blocks);
    for (int k = 1; k <= 63; ++k) {
        Marker(out, 0xDA, ScanHeader(k, k, 0, refinements));
        out += runs;
        for (int bit = refinements - 1; bit >= 0; --bit) {
            Marker(out, 0xDA, ScanHeader(k, k, bit + 1, bit));
            out += runs;
        }
    }
    out += "\xFF\xD9";
    return out;
}
