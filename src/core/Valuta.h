#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// The currency type: an exact fixed-point amount with four decimals, kept as a 64-bit count of
// ten-thousandths, so sums of amounts never drift. Currency columns hold the same count
// (an integer column on both engines), so sums and comparisons in SQL stay exact; a value read
// from such a column goes through daDb, a value bound to it through perDb.
class Valuta
{
public:
    static constexpr std::int64_t Scala = 10000;

    constexpr Valuta() = default;
    // Whole units (no rounding involved).
    static constexpr Valuta daIntero(std::int64_t unita) { return Valuta(unita * Scala); }
    static constexpr Valuta daGrezzo(std::int64_t decimillesimi) { return Valuta(decimillesimi); }
    // From floating point: rounded to four decimals, ties to even, so repeated conversions
    // do not drift upwards.
    // Not a number, infinite or beyond the type's range (about 922 thousand billion) gives
    // nullopt; daDouble gives 0 for them, never a wrapped amount: outside input is checked
    // with the first.
    static std::optional<Valuta> daDoubleControllato(double v);
    static Valuta daDouble(double v);
    // Exact decimal text: "1234.5", "-0,0001", "1.234,56" (a comma, when present, is the
    // decimal separator and points are then thousands separators). More than four decimals
    // round half to even. Empty or malformed text, or an amount beyond the range, gives nullopt.
    static std::optional<Valuta> daTesto(const QString &testo);
    // A value read from a currency column (or any numeric value, taken as scaled when it is
    // an integer from such a column): Null gives 0.
    static Valuta daDb(const QVariant &v);

    constexpr std::int64_t grezzo() const { return m_v; }
    double toDouble() const { return double(m_v) / double(Scala); }
    QVariant perDb() const { return QVariant::fromValue<qlonglong>(m_v); }
    // Plain decimal text with a point and exactly `decimali` digits (0-4), rounded half away
    // from zero when decimals are dropped; for display the formatting helpers add separators.
    QString testo(int decimali = 4) const;

    constexpr bool zero() const { return m_v == 0; }
    constexpr Valuta operator-() const { return Valuta(-m_v); }
    constexpr Valuta operator+(Valuta o) const { return Valuta(m_v + o.m_v); }
    constexpr Valuta operator-(Valuta o) const { return Valuta(m_v - o.m_v); }
    constexpr Valuta &operator+=(Valuta o)
    {
        m_v += o.m_v;
        return *this;
    }
    constexpr Valuta &operator-=(Valuta o)
    {
        m_v -= o.m_v;
        return *this;
    }
    constexpr Valuta operator*(std::int64_t n) const { return Valuta(m_v * n); }
    constexpr auto operator<=>(const Valuta &) const = default;

private:
    constexpr explicit Valuta(std::int64_t v)
        : m_v(v)
    {}
    std::int64_t m_v = 0;
};

Q_DECLARE_METATYPE(Valuta)
