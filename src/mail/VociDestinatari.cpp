/*
 * Builds fixed-width recipient entries and takes the address back out of them, so both conversions
 * rely on the same width constant.
 */
#include "mail/VociDestinatari.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace VociDestinatari {

QString voce(const QString &nome, const QString &indirizzo)
{
    // A longer name is cut and a shorter one padded, so the address starts at index 31 whatever
    // the name.
    return nome.left(LarghezzaNome).leftJustified(LarghezzaNome, QLatin1Char(' ')) + QLatin1Char(' ') + indirizzo;
}

QString indirizzo(const QString &voce)
{
    return voce.mid(LarghezzaNome + 1);
}

QStringList daFile(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dati = f.readAll();
    // Stateless makes a sequence cut off at the end of the data count as an error, which sends
    // such a file to the fallback below.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(dati);
    if (utf8.hasError()) {
        QStringDecoder ansi("windows-1252");
        testo = ansi.isValid() ? QString(ansi.decode(dati)) : QString::fromLatin1(dati);
    }
    static const QRegularExpression FineRiga(QStringLiteral("\r\n|\r|\n"));
    QStringList righe = testo.split(FineRiga);
    // A final line end leaves one empty piece after the split: "a\r\n" gives "a" and "". That
    // piece is dropped, while blank lines before it stay.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    QStringList voci;
    for (const QString &r : std::as_const(righe))
        voci << voce(QString(), r);
    return voci;
}

} // namespace VociDestinatari
