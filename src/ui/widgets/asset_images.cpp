#include "ui/widgets/asset_images.h"

#include <QImageReader>
#include <QPainter>
#include <QQuickImageProvider>

namespace {

// id: "<mode>/<aarrggbb>/<resource path>", for example "srcIn/ff4c4e30/assets/images/quran.png".
class TintedImageProvider : public QQuickImageProvider {
public:
    TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

    // The provider keeps no state of its own, so calls from Qt's image loading threads do not
    // disturb each other.
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const QString mode = id.section(QLatin1Char('/'), 0, 0);
        const QColor color =
            QColor::fromRgba(id.section(QLatin1Char('/'), 1, 1).toUInt(nullptr, 16));
        const QString path = QStringLiteral(":/") + id.section(QLatin1Char('/'), 2);
        // Decoded straight at the size asked for where the format allows (JPEG scales while
        // decoding): the splash's backdrop is drawn large, and this runs before its first frame.
        QImageReader reader(path);
        const QSize full = reader.size();
        if (full.isValid() && (requestedSize.width() > 0 || requestedSize.height() > 0)) {
            // A side not asked for is replaced by 64 times the full one, so that the other side
            // decides: a 400x200 picture asked for at width 100 is fitted into 100x12800 and comes
            // out at 100x50.
            const QSize target = full.scaled(
                requestedSize.width() > 0 ? requestedSize.width() : full.width() * 64,
                requestedSize.height() > 0 ? requestedSize.height() : full.height() * 64,
                Qt::KeepAspectRatio);
            if (target != full)
                reader.setScaledSize(target);
        }
        QImage image = reader.read();
        if (image.isNull())
            return image;
        // Asked before the conversion, because the premultiplied format has an alpha channel even
        // when the picture had none.
        const bool opaque = !image.hasAlphaChannel();
        image = image.convertToFormat(opaque && mode == QLatin1String("multiply")
                                          ? QImage::Format_RGB32
                                          : QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        if (mode == QLatin1String("multiply")) {
            const QImage shape = opaque ? QImage() : image;
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(image.rect(), color);
            // Multiplying fills transparent parts too; keep the picture's own shape.
            if (!opaque) {
                painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                painter.drawImage(0, 0, shape);
            }
        } else {
            // Source-in keeps the picture's alpha and drops its colours, so a half transparent
            // edge becomes a half transparent edge in the tint.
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
    // The engine owns the provider; the lookup keeps a second call from replacing one already in
    // use.
    if (engine && !engine->imageProvider(QStringLiteral("tinted")))
        engine->addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
    return new AssetImages(nullptr);
}

// Any mode but "multiply" becomes srcIn. The colour is padded to eight digits, so one with alpha 0
// still fills its field, as in 004c4e30.
QUrl AssetImages::tinted(const QUrl &asset, const QColor &color, const QString &mode) const
{
    const QString path = asset.path().mid(1); // "qrc:/assets/..." -> "assets/..."
    return QUrl(QStringLiteral("image://tinted/%1/%2/%3")
                    .arg(mode == QLatin1String("multiply") ? mode : QStringLiteral("srcIn"))
                    .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                    .arg(path));
}
