/*
 * Lays out single lines of text and keeps the results by font and text, so that measuring and
 * drawing share the same glyphs. A lookup that fails lays the text out and stores it; one mutex
 * guards both the texts and the fonts. Results are shared pointers, so emptying the store leaves
 * those in use intact.
 */
#include "printing/TestiComposti.h"

#include "printing/SuperficieStampa.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QTextLayout>

namespace {

// Enough for the distinct texts of a long print; past it the store starts again empty rather
// than growing with a report of a million different lines.
constexpr qsizetype VociMassime = 50000;

struct Chiave
{
    FontStampa font;
    QString testo;
    bool operator==(const Chiave &) const = default;
};

// Keys that compare equal must hash equal, so a field added here has to count in the comparison
// too.
size_t qHash(const Chiave &c, size_t seme = 0)
{
    return qHashMulti(seme, c.testo, c.font.nome, c.font.punti, c.font.grassetto, c.font.corsivo, c.font.sottolineato);
}

struct Archivio
{
    QMutex mutex;
    QHash<Chiave, std::shared_ptr<const TestoComposto>> testi;
    QList<std::pair<FontStampa, QFont>> font; // the few fonts of a print, searched in order
};

Archivio &archivio()
{
    static Archivio a;
    return a;
}

// Call with the mutex held, as it reads and changes the font list.
QFont fontDi(Archivio &a, const FontStampa &f)
{
    for (const auto &[chiave, font] : std::as_const(a.font))
        if (chiave == f)
            return font;
    const QFont q = SuperficieStampa::fontQt(f);
    if (a.font.size() > 64)
        a.font.clear();
    a.font.append({f, q});
    return q;
}

std::shared_ptr<const TestoComposto> componi(const QFont &font, const QString &testo)
{
    auto c = std::make_shared<TestoComposto>();
    QTextLayout layout(testo, font);
    QTextOption opzioni;
    opzioni.setWrapMode(QTextOption::NoWrap);
    // spezzaTesto counts the blanks in its word widths, so trailing ones must be measured.
    opzioni.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(opzioni);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine riga = layout.createLine();
    if (riga.isValid()) {
        riga.setPosition(QPointF(0, 0));
        layout.endLayout();
        c->larghezza = riga.horizontalAdvance();
        c->ascesa = riga.ascent();
        c->glifi = layout.glyphRuns();
    } else {
        layout.endLayout();
    }
    return c;
}

} // namespace

std::shared_ptr<const TestoComposto> testoComposto(const FontStampa &font, const QString &testo)
{
    Archivio &a = archivio();
    Chiave chiave{font, testo};
    QFont qfont;
    {
        QMutexLocker blocco(&a.mutex);
        if (const auto it = a.testi.constFind(chiave); it != a.testi.constEnd())
            return *it;
        qfont = fontDi(a, font);
    }
    // Done outside the lock, so other threads are not held up by the layout. Two may lay out the
    // same text at once; the later insert replaces an equal entry.
    auto c = componi(qfont, testo);
    QMutexLocker blocco(&a.mutex);
    if (a.testi.size() >= VociMassime)
        a.testi.clear();
    a.testi.insert(std::move(chiave), c);
    return c;
}

void dimenticaTestiComposti()
{
    Archivio &a = archivio();
    QMutexLocker blocco(&a.mutex);
    a.testi.clear();
    a.font.clear();
}
