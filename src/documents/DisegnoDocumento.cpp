/*
 * Places texts and black vertical lines on the print object and builds the strings that go with
 * them. Font, size, weight and position are set on `v` itself, so `font` has to come before the
 * `testo` calls it is meant for. The static helpers only format values, apart from senzaMargini,
 * which wraps a whole drawing.
 */
#include "documents/DisegnoDocumento.h"

#include "core/Formattazione.h"
#include "documents/Documento.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

void DisegnoDocumento::font(const QString &nome, double dimensione, bool grassetto)
{
    v.setFontName(nome);
    v.setFontSize(dimensione);
    v.setFontBold(grassetto);
}

void DisegnoDocumento::testo(double x, double y, const QString &s)
{
    if (s.isEmpty())
        return;
    v.setCurrentX(x);
    v.setCurrentY(y);
    v.DrawText(s);
}

void DisegnoDocumento::colonne(std::initializer_list<double> xs, double y1, double y2)
{
    for (double x : xs)
        v.DrawLine(x, y1, x, y2, qRgb(0, 0, 0));
}

QString DisegnoDocumento::aDestra(const QString &t, int n)
{
    QString s = t.trimmed();
    return AllineaTestoDestra(s, n);
}

QString DisegnoDocumento::aSinistra(const QString &t, int n)
{
    QString s = t.trimmed();
    return AllineaTestoSinistra(s, n);
}

QString DisegnoDocumento::suffissoSerie(const QString &serie)
{
    const QString s = serie.trimmed();
    return s.isEmpty() ? QString() : QStringLiteral("/") + s;
}

QString DisegnoDocumento::localita(const QString &cap, const QString &luogo, const QString &provincia)
{
    return cap.trimmed() + QStringLiteral(" - ") + luogo
           + (provincia.isEmpty() ? QStringLiteral(" ") : QLatin1Char('(') + provincia + QLatin1Char(')'));
}

// A document with a transport code but a number of 0 prints "0"; only when both are missing is the
// result empty.
QString DisegnoDocumento::flagMezzo(const TestataDocumento &t)
{
    if (t.codMezzo.trimmed().isEmpty() && t.mezzoTrasporto == 0)
        return {};
    return QString::number(qRound(t.mezzoTrasporto));
}

// `s` refers to the print object's own surface, so the zeros are in force while `disegna` draws
// through `v`. The margins are put back by the index they were saved under.
int DisegnoDocumento::senzaMargini(clsVelograf &v, const std::function<int()> &disegna)
{
    SuperficieStampa &s = v.OggettoPrinter;
    const double margini[] = {s.margineSinistro, s.margineSuperiore, s.margineDestro, s.margineInferiore};
    s.margineSinistro = s.margineSuperiore = s.margineDestro = s.margineInferiore = 0;
    const int pagine = disegna();
    s.margineSinistro = margini[0];
    s.margineSuperiore = margini[1];
    s.margineDestro = margini[2];
    s.margineInferiore = margini[3];
    return pagine;
}
