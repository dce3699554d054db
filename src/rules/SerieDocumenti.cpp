#include "rules/SerieDocumenti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "rules/NumerazioneMovimenti.h"

#include <QDate>

QString NormalizzaSerie(QString &serie)
{
    serie = serie.trimmed();
    return serie.isEmpty() ? QStringLiteral(" ") : serie;
}

QString NormalizzaSerie(const QString &serie)
{
    QString s = serie;
    return NormalizzaSerie(s);
}

QString FormattaSerieConBarra(const QString &serie)
{
    const QString s = ValoreSerie(serie);
    return s.isEmpty() ? QString() : QStringLiteral("/") + s;
}

QString EspandiMascheraNumero(const QString &maschera, const QString &testoData)
{
    QDate d = QDate::fromString(testoData.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(testoData.trimmed(), QStringLiteral("d/M/yyyy"));
    const int anno = d.isValid() ? d.year() : QDate::currentDate().year();
    const QString quattro = QStringLiteral("%1").arg(anno, 4, 10, QLatin1Char('0'));
    QString r = maschera;
    r.replace(QStringLiteral("%AAA"), quattro, Qt::CaseSensitive);
    r.replace(QStringLiteral("%A"), quattro.mid(2, 2), Qt::CaseSensitive);
    return r;
}

QString TabellaTestateDaTipo(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("FATTURA") || t == QLatin1String("NOTA CREDITO")
        || t == QLatin1String("FATTURA ACCOMPAGNATORIA") || t == QLatin1String("FATTURA DIFFERITA"))
        return QStringLiteral("Fatture");
    if (t == QLatin1String("DDT"))
        return QStringLiteral("Documenti di trasporto");
    if (t == QLatin1String("ORDINE"))
        return QStringLiteral("Ordini a Fornitori");
    if (t == QLatin1String("IMPEGNO"))
        return QStringLiteral("Impegni da Clienti");
    if (t == QLatin1String("PREVENTIVO"))
        return QStringLiteral("Preventivi");
    return {};
}

qint64 GetUltimoNumeroDocumento(DatabaseAzienda &db, const QString &tipo, QString &serie)
{
    serie = ValoreSerie(serie);
    const QString tabella = TabellaTestateDaTipo(tipo);
    if (tabella.isEmpty())
        return 0;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Numero\") FROM \"%1\" WHERE %2")
                      .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                  {serie})
        || !q.next())
        return 0;
    return qint64(q.valore(0).toDouble());
}

QString GetDataDocumentoDaTipoDocumento(DatabaseAzienda &db, const QString &tipo, const QString &serie, qint64 numero)
{
    const QString s = ValoreSerie(serie);
    const QString tabella = TabellaTestateDaTipo(tipo);
    if (tabella.isEmpty())
        return {};
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"data\" FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                      .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s})
        || !q.next())
        return {};
    const QDate d = DialettoSql::dataDaDb(q.valore(0)).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
