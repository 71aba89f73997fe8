// A Markdown book, rendered whole with the GitHub extensions. Raw HTML shows as text; images
// load only from the page itself or as data: images; every heading carries the id that the
// table of contents scrolls to, formed from its visible text.
import { memo, type ComponentPropsWithoutRef, type ReactNode } from "react";
import ReactMarkdown, {
  defaultUrlTransform,
  type Components,
  type ExtraProps,
} from "react-markdown";
import remarkGfm from "remark-gfm";
import { isLocalAddress } from "./logic/sanitizeChapter";
import { headingId } from "./logic/chapterLevels";

interface HastNode {
  type: string;
  value?: string;
  children?: HastNode[];
}

function textOf(node: HastNode | undefined): string {
  if (!node) return "";
  if (node.type === "text") return node.value ?? "";
  return (node.children ?? []).map(textOf).join("");
}

type HeadingTag = "h1" | "h2" | "h3" | "h4" | "h5" | "h6";

function heading(Tag: HeadingTag) {
  return function Heading({
    node,
    children,
    ...rest
  }: ComponentPropsWithoutRef<HeadingTag> & ExtraProps & { children?: ReactNode }) {
    return (
      <Tag {...rest} id={headingId(textOf(node))}>
        {children}
      </Tag>
    );
  };
}

/** An image that may not load (its address is elsewhere) shows its alternative text. */
function MarkdownImage({ node, src, alt, ...rest }: ComponentPropsWithoutRef<"img"> & ExtraProps) {
  void node;
  if (!src) return alt ? <span className="opacity-70">{alt}</span> : null;
  return <img {...rest} src={src} alt={alt} />;
}

const COMPONENTS: Components = {
  img: MarkdownImage,
  h1: heading("h1"),
  h2: heading("h2"),
  h3: heading("h3"),
  h4: heading("h4"),
  h5: heading("h5"),
  h6: heading("h6"),
};

function urlTransform(url: string, key: string): string {
  const safe = defaultUrlTransform(url);
  // An image's address is fetched at once; only what stays on this page may be.
  return key === "src" && !isLocalAddress(safe) ? "" : safe;
}

function MarkdownBlock({ content }: { content: string }) {
  return (
    <div className="markdown-content mx-auto max-w-[75ch]" data-testid="markdown-content">
      <ReactMarkdown
        remarkPlugins={[remarkGfm]}
        components={COMPONENTS}
        urlTransform={urlTransform}
      >
        {content}
      </ReactMarkdown>
    </div>
  );
}

export default memo(MarkdownBlock);
