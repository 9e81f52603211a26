/* A libmpv.so.2 that is not libmpv: it has the file name but none of the engine, as a broken
 * or foreign library found first in the library path would. */
unsigned long mpv_client_api_version(void)
{
    return 2UL << 16;
}
