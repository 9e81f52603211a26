# Loopback audio server for the playback end-to-end test: plain HTTP and HTTPS on 127.0.0.1,
# both serving the same folder by the request's path (laid out as the public archives are),
# every request path appended to a log.
import http.server, ssl, sys, threading, os

root, log_path, cert, key, ports_path = sys.argv[1:6]
lock = threading.Lock()

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with lock, open(log_path, "a") as log:
            log.write(("https " if self.server.tls else "http ") + self.path + "\n")
        parts = [p for p in self.path.split("?")[0].split("/") if p]
        path = os.path.join(root, *parts) if parts and ".." not in parts else ""
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "audio/mpeg")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass

def serve(tls):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.tls = tls
    if tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]

http_port = serve(False)
https_port = serve(True)
with open(ports_path + ".tmp", "w") as f:
    f.write(f"{http_port} {https_port}\n")
os.rename(ports_path + ".tmp", ports_path)
threading.Event().wait()
