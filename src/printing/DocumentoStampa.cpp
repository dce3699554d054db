/*
 * Writes a drawn document to a file, reads it back and keeps its picture list free of repeated
 * copies. Operations refer to pictures by index, so salva rewrites those indexes when it takes a
 * range of pages. In the file the pages come first and the pictures after them. The stream
 * operators below fix the order of the fields for both directions.
 */
#include "printing/DocumentoStampa.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace {

// "CVANT" + format version: a file of another program or version is refused, not misread.
constexpr char Firma[] = "CVANT";
// Must change whenever the fields or their order in the file change, because carica accepts this
// exact number only.
constexpr quint32 Versione = 1;

QDataStream &operator<<(QDataStream &s, const FontStampa &f)
{
    return s << f.nome << f.punti << f.grassetto << f.corsivo << f.sottolineato;
}

QDataStream &operator>>(QDataStream &s, FontStampa &f)
{
    return s >> f.nome >> f.punti >> f.grassetto >> f.corsivo >> f.sottolineato;
}

// The enum goes out as one byte and the ints as 32 bits, so the layout does not depend on the
// platform. The reading operator must take the fields in this same order.
QDataStream &operator<<(QDataStream &s, const OperazioneStampa &o)
{
    return s << static_cast<quint8>(o.tipo) << o.area << o.linea_base << o.testo << o.font << o.colore << o.riempimento
             << qint32(o.stile_riempimento) << qint32(o.stile_linea) << o.spessore << qint32(o.immagine);
}

QDataStream &operator>>(QDataStream &s, OperazioneStampa &o)
{
    quint8 tipo = 0;
    qint32 sr = 0, sl = 0, im = -1;
    s >> tipo >> o.area >> o.linea_base >> o.testo >> o.font >> o.colore >> o.riempimento >> sr >> sl >> o.spessore
        >> im;
    o.tipo = static_cast<TipoOperazione>(tipo);
    o.stile_riempimento = sr;
    o.stile_linea = sl;
    o.immagine = im;
    return s;
}

} // namespace

void DocumentoStampa::svuota()
{
    pagine.clear();
    immagini.clear();
}

// Pictures are matched by cacheKey, which tells whether two QImage objects share the same data,
// not whether their pixels are equal: the same logo loaded twice from disk is kept twice.
int DocumentoStampa::aggiungiImmagine(const QImage &img)
{
    for (int i = 0; i < immagini.size(); ++i)
        if (immagini[i].cacheKey() == img.cacheKey())
            return i;
    immagini.append(img);
    return static_cast<int>(immagini.size()) - 1;
}

// The range is brought within the document first: with 5 pages, da = 2 and a = 0 save pages 2 to
// 5, and a = 9 also ends at page 5.
bool DocumentoStampa::salva(const QString &percorso, int da, int a) const
{
    const int n = numeroPagine();
    const int primo = da >= 1 ? da : 1;
    const int ultimo = (a >= 1 && a <= n) ? a : n;

    // Only the pictures of the saved pages go into the file, renumbered.
    QList<PaginaStampa> scelte;
    QList<QImage> figure;
    QHash<int, int> nuovoIndice;
    for (int p = primo; p <= ultimo; ++p) {
        // A copy, since the picture indexes are rewritten in it and the document itself must keep
        // its own.
        PaginaStampa pagina = pagine[p - 1];
        for (auto &op : pagina.operazioni) {
            if (op.tipo != TipoOperazione::Immagine || op.immagine < 0)
                continue;
            // If the saved pages use pictures 4, 1 and 4 in that order, the map gives 0, 1 and 0,
            // and figure holds the old 4 followed by the old 1.
            auto it = nuovoIndice.find(op.immagine);
            if (it == nuovoIndice.end()) {
                figure.append(immagini.value(op.immagine));
                it = nuovoIndice.insert(op.immagine, static_cast<int>(figure.size()) - 1);
            }
            op.immagine = it.value();
        }
        scelte.append(pagina);
    }

    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream s(&f);
    // The stream version is pinned so that Qt types are encoded alike whatever Qt the program is
    // built with; carica sets the same one.
    s.setVersion(QDataStream::Qt_6_4);
    s.writeRawData(Firma, 5);
    s << Versione << quint32(scelte.size());
    for (const auto &p : scelte) {
        s << p.formato << quint32(p.operazioni.size());
        for (const auto &op : p.operazioni)
            s << op;
    }
    s << quint32(figure.size());
    for (const auto &img : figure) {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        s << png;
    }
    // QSaveFile puts the new file in place only on commit, so a failed save leaves an earlier file
    // as it was.
    return s.status() == QDataStream::Ok && f.commit();
}

bool DocumentoStampa::carica(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_4);
    char firma[5];
    if (s.readRawData(firma, 5) != 5 || memcmp(firma, Firma, 5) != 0)
        return false;
    quint32 versione = 0, np = 0;
    s >> versione >> np;
    if (versione != Versione || np > 1000000)
        return false;
    // Everything is read into a separate document, so a refused or truncated file leaves the
    // current one unchanged. The loops also test the stream status, which ends them at the first
    // failed read whatever count the file declares.
    DocumentoStampa d;
    for (quint32 i = 0; i < np && s.status() == QDataStream::Ok; ++i) {
        PaginaStampa p;
        quint32 no = 0;
        s >> p.formato >> no;
        if (no > 10000000)
            return false;
        // The count comes from the file: room is made only for what a page really holds.
        p.operazioni.reserve(std::min<quint32>(no, 4096));
        for (quint32 j = 0; j < no && s.status() == QDataStream::Ok; ++j) {
            OperazioneStampa op;
            s >> op;
            p.operazioni.append(op);
        }
        d.pagine.append(p);
    }
    quint32 ni = 0;
    s >> ni;
    for (quint32 i = 0; i < ni && s.status() == QDataStream::Ok; ++i) {
        QByteArray png;
        s >> png;
        d.immagini.append(QImage::fromData(png, "PNG"));
    }
    if (s.status() != QDataStream::Ok)
        return false;
    *this = d;
    return true;
}

// An index outside the document gives an empty string.
QString DocumentoStampa::testoPagina(int indice) const
{
    QStringList righe;
    if (indice >= 0 && indice < pagine.size())
        for (const auto &op : pagine[indice].operazioni)
            if (op.tipo == TipoOperazione::Testo)
                righe.append(op.testo);
    return righe.join(QLatin1Char('\n'));
}

// Names are compared trimmed and in lower case; a name with no replacement comes back trimmed but
// with its own capitals.
QString famigliaFont(const QString &nome)
{
    const QString n = nome.trimmed().toLower();
    if (n == QLatin1String("courier new") || n == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    if (n == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (n == QLatin1String("arial") || n == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("times new roman") || n == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    return nome.trimmed();
}
