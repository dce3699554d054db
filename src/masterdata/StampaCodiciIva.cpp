#include "masterdata/StampaCodiciIva.h"

#include "core/Formattazione.h"
#include "masterdata/CodiciIva.h"
#include "printing/clsVelograf.h"

namespace StampaCodiciIva {

namespace {

struct Colonna
{
    double x;
    const char *intestazione;
};

// Columns in millimetres from the left margin.
const Colonna colonne[] = {
    {0, "Codice"},
    {16, "Descrizione"},
    {82, "Aliquota"},
    {100, "% Indetr."},
    {118, "Art.8"},
    {131, "Esenti"},
    {144, "Altre es."},
    {158, "Spesometro"},
};

constexpr double AltezzaRiga = 5;
constexpr double Inizio = 12;
constexpr double Fine = 270;

void intestazione(clsVelograf &v, int pagina)
{
    v.setFontBold(true);
    v.setFontSize(12);
    v.setCurrentX(0);
    v.setCurrentY(0);
    v.DrawText(Titolo);
    v.setFontSize(8);
    v.setFontBold(false);
    v.setCurrentX(168);
    v.setCurrentY(1);
    v.DrawText(QStringLiteral("Pagina %1").arg(pagina));
    v.setFontBold(true);
    for (const Colonna &c : colonne) {
        v.setCurrentX(c.x);
        v.setCurrentY(Inizio - AltezzaRiga);
        v.DrawText(QString::fromUtf8(c.intestazione));
    }
    v.setFontBold(false);
    v.DrawLine(0, Inizio - 0.5, 186, Inizio - 0.5);
}

QString flag(const QVariant &v)
{
    return v.toLongLong() != 0 ? QStringLiteral("Sì") : QString();
}

} // namespace

bool stampa(CodiciIva &codici, QObject *finestra)
{
    const auto righe = codici.righeStampa();
    clsVelograf v;
    v.setTitoloReport(Titolo);
    if (v.SelectPrintDestination() == 0)
        return false;
    InizializzaStampante(v);
    // This list keeps wider margins and a proportional font.
    v.setOffsetX(12);
    v.setOffsetY(10);
    v.setFontName(QStringLiteral("Liberation Sans"));
    int pagina = 1;
    intestazione(v, pagina);
    double y = Inizio;
    for (const QVariantMap &r : righe) {
        if (y > Fine) {
            v.NewPage();
            intestazione(v, ++pagina);
            y = Inizio;
        }
        const QStringList celle = {
            r.value(QStringLiteral("codice iva")).toString(),
            r.value(QStringLiteral("descrizione iva")).toString().left(40),
            FormattaNumero(r.value(QStringLiteral("aliquota")).toDouble(), 2),
            FormattaNumero(r.value(QStringLiteral("percentuale indetraibilità")).toDouble(), 2),
            flag(r.value(QStringLiteral("flag articolo 8"))),
            flag(r.value(QStringLiteral("flag fatture esenti"))),
            flag(r.value(QStringLiteral("flag altre esenzioni"))),
            r.value(QStringLiteral("destipoopspesometro")).toString(),
        };
        for (int i = 0; i < celle.size(); ++i) {
            v.setCurrentX(colonne[i].x);
            v.setCurrentY(y);
            v.DrawText(celle.at(i));
        }
        y += AltezzaRiga;
    }
    return v.EndDoc(finestra);
}

} // namespace StampaCodiciIva
