#include "ui/widgets/asset_images.h"

#include <QPainter>
#include <QQuickImageProvider>

namespace {

// id: "<mode>/<aarrggbb>/<resource path>", for example "srcIn/ff4c4e30/assets/images/quran.png".
class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const QString mode = id.section(QLatin1Char('/'), 0, 0);
        const QColor color = QColor::fromRgba(id.section(QLatin1Char('/'), 1, 1).toUInt(nullptr, 16));
        const QString path = QStringLiteral(":/") + id.section(QLatin1Char('/'), 2);
        QImage image(path);
        if (image.isNull())
            return image;
        if (requestedSize.width() > 0 || requestedSize.height() > 0) {
            const QSize target = image.size().scaled(
                requestedSize.width() > 0 ? requestedSize.width() : image.width() * 64,
                requestedSize.height() > 0 ? requestedSize.height() : image.height() * 64,
                Qt::KeepAspectRatio);
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage shape = image;
        QPainter painter(&image);
        if (mode == QLatin1String("multiply")) {
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(image.rect(), color);
            // Multiplying fills transparent parts too; keep the picture's own shape.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, shape);
        } else {
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
        }
        painter.end();
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

AssetImages *AssetImages::create(QQmlEngine *engine, QJSEngine *)
{
    if (engine && !engine->imageProvider(QStringLiteral("tinted")))
        engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    return new AssetImages(nullptr);
}

QUrl AssetImages::tinted(const QUrl &asset, const QColor &color, const QString &mode) const
{
    const QString path = asset.path().mid(1); // "qrc:/assets/..." -> "assets/..."
    return QUrl(QStringLiteral("image://tinted/%1/%2/%3")
                    .arg(mode == QLatin1String("multiply") ? mode : QStringLiteral("srcIn"))
                    .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                    .arg(path));
}
