#pragma once

#include "controls/frmAnagraficaBase.h"
#include "core/db/DialettoSql.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/ui/RegistroFinestre.h"
#include "support/Finestre.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// Loading and saving a record changes none of its texts: each registered master window shows a
// row whose every text column is filled to its declared width, saves it, and the row reads the
// same. Header only: the support library does not link the window base, the window tests do.

// A text of `n` digits: formatting (upper case, trimming, zero padding) leaves it as it is.
inline QString testoPieno(int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += QChar(u'1' + i % 9);
    return t;
}

// The whole key of the test row: the window's own part full, the others as the window keeps them
// (a group's own row has a blank subgroup).
inline QVariantList chiaveDellaRiga(const AnagraficaBase &m)
{
    QVariantList v;
    int altra = 0;
    for (const QString &k : m.colonneChiave()) {
        if (k.compare(m.colonnaChiave(), Qt::CaseInsensitive) == 0) {
            v << testoPieno(qMax(1, m.larghezza(k)));
            continue;
        }
        const QString t = m.altreChiavi().value(altra++).trimmed();
        v << (t.isEmpty() ? QStringLiteral(" ") : t);
    }
    return v;
}

// The texts of a row as they are stored (column -> text; Null as an invalid value).
inline QVariantMap testiDellaRiga(DatabaseAzienda &db, const AnagraficaBase &m, const QStringList &colonne)
{
    if (colonne.isEmpty())
        return {}; // a window whose row holds no text besides its key
    QStringList dove;
    for (const QString &k : m.colonneChiave())
        dove << QStringLiteral("\"%1\" = ?").arg(k);
    QStringList elenco;
    for (const QString &c : colonne)
        elenco << DialettoSql::id(c);
    Query q(db);
    QVariantMap out;
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3")
                      .arg(elenco.join(QStringLiteral(", ")), m.tabella(), dove.join(QStringLiteral(" AND "))),
                  chiaveDellaRiga(m))
        || !q.next())
        return out;
    for (int i = 0; i < colonne.size(); ++i)
        out.insert(colonne.at(i), q.valore(i).isNull() ? QVariant() : QVariant(q.valore(i).toString()));
    return out;
}

// The master window `w`: its table emptied, one row written with every text column full, the
// row shown (Successivo from key entry), saved, and read again.
// `proprieta`: what the window's opener sets before showing it ({{"TipoForm", "C"}}).
// `riscritte`: columns the window's own rules replace when they hold no such value (a code's
// description looked up again, a choice outside its list): these may change, but never to a
// leading part of the stored text ("*": every column).
inline void verificaTestiInteri(DatabaseAzienda &db,
                                frmAnagraficaBase *w,
                                const QVariantMap &proprieta = {},
                                const QStringList &riscritte = {})
{
    SCOPED_TRACE(w->objectName().toStdString());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    for (auto it = proprieta.cbegin(); it != proprieta.cend(); ++it)
        w->setProperty(it.key().toUtf8().constData(), it.value());
    mostra(w);
    const AnagraficaBase &m = w->motore();
    QStringList testi;
    for (const QString &c : m.colonne())
        // The record stamp is the program's own: loading changes it by design.
        if (m.larghezza(c) > 0 && !m.colonneChiave().contains(c, Qt::CaseInsensitive)
            && c.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) != 0)
            testi << c;
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(m.tabella())));
    QStringList colonne, segni;
    QVariantList valori = chiaveDellaRiga(m);
    for (const QString &k : m.colonneChiave())
        colonne << DialettoSql::id(k);
    for (const QString &c : std::as_const(testi)) {
        colonne << DialettoSql::id(c);
        valori << testoPieno(m.larghezza(c));
    }
    // Required numbers with no default (a row number) get 1.
    if (const Tabella *t = Schema::programma().tabella(m.tabella()))
        for (const Colonna &c : t->colonne)
            if (c.obbligatoria && !c.predefinito.isValid() && !c.testuale()
                && !m.colonneChiave().contains(c.nome, Qt::CaseInsensitive) && c.tipo != TipoColonna::Contatore) {
                colonne << DialettoSql::id(c.nome);
                valori << 1;
            }
    for (int i = 0; i < colonne.size(); ++i)
        segni << QStringLiteral("?");
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                              .arg(m.tabella(), colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                          valori))
        << db.ultimoErrore().descrizione.toStdString();
    const QVariantMap prima = testiDellaRiga(db, m, testi);
    ASSERT_EQ(prima.size(), testi.size());

    w->Successivo();
    ASSERT_TRUE(w->inStatoDati()) << "the row was not shown";
    ASSERT_TRUE(w->Salva_Record()) << "the row was not saved";
    const QVariantMap dopo = testiDellaRiga(db, m, testi);
    for (const QString &c : std::as_const(testi)) {
        const QString a = prima.value(c).toString();
        const QString b = dopo.value(c).toString();
        if (riscritte.contains(c) || riscritte.contains(QStringLiteral("*"))) {
            EXPECT_FALSE(!b.isEmpty() && b.size() < a.size() && a.startsWith(b))
                << c.toStdString() << " cut to " << b.toStdString();
            continue;
        }
        EXPECT_EQ(b.toStdString(), a.toStdString()) << c.toStdString();
    }
}

// Every registered master window, each with the properties its opener sets; other windows are
// left out. Returns the names of the windows checked.
inline QStringList verificaTestiInteriDiOgniFinestra(DatabaseAzienda &db,
                                                     const QHash<QString, QVariantMap> &proprieta = {},
                                                     const QHash<QString, QStringList> &riscritte = {})
{
    QStringList fatte;
    for (const QString &nome : RegistroFinestre::nomi()) {
        std::unique_ptr<QWidget> finestra(RegistroFinestre::crea(nome));
        auto *w = dynamic_cast<frmAnagraficaBase *>(finestra.get());
        if (!w)
            continue;
        verificaTestiInteri(db, w, proprieta.value(nome), riscritte.value(nome));
        fatte << nome;
        finestra.reset();
    }
    return fatte;
}
