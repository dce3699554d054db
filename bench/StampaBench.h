#pragma once

#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "documents/DocumentoVendita.h"
#include "documents/LettureStampaDocumenti.h"
#include "printing/DocumentoStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/TestiComposti.h"
#include "printing/clsVelograf.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <vector>

// The print benches' floor: the pages a print drew, drawn again operation by operation on a
// fresh surface (each text at its place in its font, each line and box) and written as one PDF
// as the print writes it. Same content, none of the print's own reading and arranging; the
// milliseconds taken, a negative value when the PDF is not written.
inline double stampaGrezzaPdf(const DocumentoStampa &modello, const QString &pdf)
{
    dimenticaTestiComposti();
    QElapsedTimer t;
    t.start();
    SuperficieStampa s;
    s.paginaAutomatica = false;
    s.avviaDocumento();
    for (int i = 0; i < modello.numeroPagine(); ++i) {
        if (i > 0)
            s.nuovaPagina();
        for (const OperazioneStampa &op : modello.pagine.at(i).operazioni) {
            switch (op.tipo) {
            case TipoOperazione::Testo:
                s.font = op.font;
                s.coloreTesto = op.colore;
                s.x = op.area.left();
                s.y = op.area.top();
                s.margineSinistro = op.area.left();
                s.testo(op.testo);
                break;
            case TipoOperazione::Linea:
                s.colorePennello = op.colore;
                s.spessoreLinea = op.spessore;
                s.stileLinea = op.stile_linea;
                s.linea(op.area.topLeft(), op.area.bottomRight());
                break;
            case TipoOperazione::Rettangolo:
                s.colorePennello = op.colore;
                s.spessoreLinea = op.spessore;
                s.stileLinea = op.stile_linea;
                s.stileRiempimento = op.stile_riempimento;
                s.rettangolo(op.area.topLeft(), op.area.bottomRight());
                break;
            case TipoOperazione::Ellisse:
                s.colorePennello = op.colore;
                s.spessoreLinea = op.spessore;
                s.cerchio(op.area.center(), op.area.width() / 2);
                break;
            case TipoOperazione::Immagine:
                if (op.immagine >= 0 && op.immagine < modello.immagini.size())
                    s.immagine(modello.immagini.at(op.immagine), op.area.topLeft(), op.area.width(), op.area.height());
                break;
            }
        }
    }
    s.terminaDocumento();
    if (!RendererStampa::scriviPdf(s.documento(), pdf))
        return -1;
    return t.nsecsElapsed() / 1e6;
}

// Texts drawn on a document's pages, to tell the floor drew what the print drew.
inline qsizetype testiDisegnati(const DocumentoStampa &d)
{
    qsizetype n = 0;
    for (const PaginaStampa &p : d.pagine)
        for (const OperazioneStampa &op : p.operazioni)
            n += op.tipo == TipoOperazione::Testo ? 1 : 0;
    return n;
}

// What the print run's registries give the invoices, read for all of them at once as the run
// reads them (a MemoriaLetture must be open).
inline void precaricaLetture(DatabaseAzienda &db, const std::vector<std::unique_ptr<DocumentoVendita>> &fatture)
{
    QList<const Documento *> documenti;
    QList<const TotaliDocumento *> totali;
    for (const auto &f : fatture) {
        documenti << &f->documento();
        totali << &f->totali();
    }
    PrecaricaLettureStampa(db, documenti, totali);
}

// One timed print of a case: the texts laid out afresh, the statements counted and the clock
// started before the print object opens its document, with the print run's memory open while it
// lives (members in that order).
struct CorsaStampaBench
{
    explicit CorsaStampaBench(DatabaseAzienda &db)
        : memoria(db, MemoriaLetture::Ambito::Stampe)
    {
        v.StartDoc();
    }

    double ms() const { return tempo.nsecsElapsed() / 1e6; }
    quint64 istruzioni() const { return IstruzioniEseguite() - inizio; }

    static QElapsedTimer avviato()
    {
        QElapsedTimer t;
        t.start();
        return t;
    }

    const quint64 inizio = (dimenticaTestiComposti(), IstruzioniEseguite());
    const QElapsedTimer tempo = avviato();
    clsVelograf v;
    const MemoriaLetture memoria;
};
